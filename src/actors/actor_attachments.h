// actors/actor_attachments.h: the actor that comes attached to another (a mount and its rider), kept in the
// list under its parent's id plus 65,536.
#pragma once

struct actor;
struct locked_list_token;

// The attachment of a parent that is not in the list yet; null (logged) for a type without definition.
actor *create_actor_attachment(actor *parent, int attachment_type);
// The same for a parent already in the list, inserted at once; the caller holds the lock.
void add_actor_attachment(locked_list_token *token, actor *parent, int attachment_type);
