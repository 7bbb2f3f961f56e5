/*
 * Builds an actor that accompanies a parent actor, copying the parent's place, heading and speed
 * and taking its look from the attachment type's definition. create_actor_attachment hands the
 * finished actor to its caller, who then owns it; add_actor_attachment passes it straight on to
 * the list.
 */
#include "actors/actor_attachments.h"

#include "actors/actors.h"
#include "core/qdloggingwrapper.h"
#include "world/map.h"

actor *create_actor_attachment(actor *parent, int attachment_type)
{
    if (parent == nullptr)
        return nullptr;
    // Type 0 is accepted without comparing its table entry; for other types an entry whose
    // actor_type differs from its index counts as missing.
    if (attachment_type < 0 || attachment_type >= MAX_ACTOR_DEFS ||
        (attachment_type != 0 && actors_defs[attachment_type].actor_type != attachment_type)) {
        log_error(__FILE__, __LINE__, "unable to add an attached actor: illegal/missing actor definition %d",
                  attachment_type);
        return nullptr;
    }
    actor_def &def = actors_defs[attachment_type];
    const bool parent_type_valid = parent->actor_type >= 0 && parent->actor_type < MAX_ACTOR_DEFS;
    const float parent_type_scale = parent_type_valid ? actors_defs[parent->actor_type].actor_scale : 1.0f;
    // Held by an actor_ptr until the end, so an early return frees the actor.
    actor_ptr a(create_actor(parent->actor_id + ATTACHMENT_ID_OFFSET, def.skin_name, float(parent->x_pos),
                             float(parent->y_pos), float(parent->z_pos), parent->z_rot,
                             parent->scale * parent_type_scale));
    if (!a)
        return nullptr;
    a->server_x_tile = parent->server_x_tile;
    a->server_y_tile = parent->server_y_tile;
    a->server_z_rot = parent->server_z_rot;
    a->x_tile_pos = parent->x_tile_pos;
    a->y_tile_pos = parent->y_tile_pos;
    a->server_in_combat = 0;
    a->actor_type = attachment_type;
    a->damage = a->damage_ms = 0;
    a->buffs = parent->buffs & BUFF_DOUBLE_SPEED;
    a->sitting = a->fighting = 0;
    a->cur_health = a->max_health = 0;
    a->dead = 0;
    a->ghost = def.ghost;
    a->stop_animation = 1;
    a->kind = 0;

    const bool holder = parent_type_valid &&
                        attached_actors_defs[attachment_type].actor_defs[parent->actor_type].is_holder != 0;
    // A holder sets its own pace, otherwise the parent's is used. Double speed halves it: 250
    // becomes 125.
    const int step = holder ? def.step_duration : parent->step_duration;
    a->step_duration = (parent->buffs & BUFF_DOUBLE_SPEED) ? step / 2 : step;
    a->z_pos = get_tile_height(float(parent->x_tile_pos), float(parent->y_tile_pos));

    if (def.coremodel) {
        // The idle animation, bounding box and buffers all need the model, so they are skipped
        // without one.
        a->calmodel = model_new_of_type(&def);
        if (a->calmodel != nullptr) {
            if (def.shirt && def.shirt[0].mesh_index >= 0)
                model_attach_mesh(a.get(), def.shirt[0].mesh_index);
            set_on_idle(a.get(), parent);
            build_actor_bounding_box(a.get());
            if (use_animation_program)
                set_transformation_buffers(a.get());
        }
    }
    return a.release();
}

void add_actor_attachment(locked_list_token *token, actor *parent, int attachment_type)
{
    // A null parent gives a null attachment, so parent->actor_id is not read then. The pointer is
    // released only once the list has accepted it; a refused actor is freed here.
    actor_ptr attachment(create_actor_attachment(parent, attachment_type));
    if (attachment && add_attachment(token, parent->actor_id, attachment.get()))
        attachment.release();
}
