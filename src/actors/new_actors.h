// actors/new_actors.h: player-like actors assembled from worn parts: their creation from the server, the
// items they put on and take off (queued while their skin is recomposited), custom player and guild
// images, and the preview actor of the character-creation screen.
#pragma once

struct actor;
struct enhanced_actor;

// Body parts of the wear messages and of the delayed-change queue.
enum body_part_code {
    KIND_OF_WEAPON = 0, KIND_OF_SHIELD, KIND_OF_CAPE, KIND_OF_HELMET, KIND_OF_LEG_ARMOR, KIND_OF_BODY_ARMOR,
    KIND_OF_BOOT_ARMOR, KIND_OF_NECK, NUM_BODY_PARTS
};
// The rows of the worn-item tables that stand for nothing worn.
constexpr int NO_WEAPON = 0, NO_SHIELD = 11, NO_CAPE = 30, NO_HELMET = 20, NO_NECK = 0;
constexpr int GLOVE_FUR = 47, GLOVE_LEATHER = 48;

// ADD_NEW_ENHANCED_ACTOR: `data` is the message's data after the frame header, `length` its size.
int add_enhanced_actor_from_server(const unsigned char *data, int length);

// ACTOR_WEAR_ITEM and ACTOR_UNWEAR_ITEM: lock the actor by id; nothing for an absent actor.
void actor_wear_item(int actor_id, int body_part, int row);
void unwear_item_from_actor(int actor_id, int body_part);
void unwear_item_from_actor_locked(actor *a, int body_part);
// Requests the recomposited skin and queues the change when the actor delays item changes; 1 when queued.
int delay_texture_item_change(actor *a, int body_part, int row);
// The queued changes, applied in order (the frame step and the end of range mode).
void apply_delayed_item_changes(actor *a);

// Replaces a 128-byte image name by the player's or the guild's custom image when one exists.
void custom_path(char *name, const char *player_folder, const char *guild_folder);

actor *add_actor_interface(float x, float y, float z_rot, float scale, int actor_type, const char *name, int skin,
                           int hair, int eyes, int shirt, int pants, int boots, int head);
