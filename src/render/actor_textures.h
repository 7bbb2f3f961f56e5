// render/actor_textures.h: actor skins composited from up to 25 part pictures by two worker threads; the main
// thread only uploads a finished composite and swaps it in at the actor's animation step.
#pragma once
#include <cstdint>

constexpr unsigned ACTOR_TEXTURE_SLOTS = 256;
constexpr unsigned ACTOR_PART_NAMES = 25;
constexpr unsigned ACTOR_PART_NAME_SIZE = 128;

// The worn parts of a player-like actor, kept by the actors. It lives here, with the skin compositor that
// reads its 25 picture names (pants first, the saved hands last); the actors fill it.
struct enhanced_actor {
    unsigned int guild_id;
    unsigned int guild_tag_colour;
    int legs_meshindex, head_meshindex, shirt_meshindex, weapon_meshindex, shield_meshindex, helmet_meshindex,
        neck_meshindex, cape_meshindex, boots_meshindex;
    char pants_tex[128], pants_mask[128];
    char boots_tex[128], boots_mask[128];
    char torso_tex[128], arms_tex[128], torso_mask[128], arms_mask[128];
    char hands_tex[128];
    char head_tex[128];
    char hands_mask[128];
    char head_mask[128];
    char head_base[128], body_base[128], arms_base[128], legs_base[128], boots_base[128];
    char hair_tex[128], eyes_tex[128];
    char weapon_tex[128], shield_tex[128], helmet_tex[128], neck_tex[128], cape_tex[128];
    char hands_tex_save[128];
};

// Slots that keep their texture after release (32 at start; the option handlers set 16, 4 or 1).
extern int max_actor_texture_handles;
// Nonzero asks the workers to stop.
extern int actor_texture_threads_done;

// 0 .. 255, or 256 when every slot is taken. `name` may be null.
int load_enhanced_actor(const enhanced_actor *parts, const char *name);
void change_enhanced_actor(unsigned handle, const enhanced_actor *parts);
// 1 when the slot's texture was bound; 0 when it has none yet (the actor is then not drawn).
int bind_actor_texture(unsigned handle, char *has_alpha);
int get_actor_texture_ready(unsigned handle);
void use_ready_actor_texture(unsigned handle);
void free_actor_texture(unsigned handle);
void unload_actor_texture_cache();
// Body of each "TextureThread" worker; `done` is &actor_texture_threads_done.
int load_enhanced_actor_thread(void *done);

// Called by init_texture_cache and free_texture_cache.
void init_actor_texture_slots();
void free_actor_texture_slots();
