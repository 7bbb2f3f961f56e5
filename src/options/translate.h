// options/translate.h: the translatable texts. Every text shown to the player is a global array that holds
// its English default from process start; the chosen language's XML files under "languages" replace it
// once at start-up, with the English files as fallback.
#pragma once
#include <cstddef>

// The name (50 characters) and description (250 characters) of an option or a spell sigil.
struct dichar {
    // Fifty-one elements hold 50 char units and the terminating null, and the limit counts bytes,
    // so a text in a multi-byte encoding fits fewer visible letters. The overload of
    // add_options_distringid that takes two separate arrays repeats this number as a reference to
    // char[51]. An option record whose name array has another length does not match that overload,
    // so a change here has to be made there and in those records too.
    char str[51];
    // Holds 250 bytes and the terminating null; the 251 is repeated in the two-array overload of
    // add_options_distringid, just as for the name. Both members are inline arrays, so a dichar
    // owns no heap memory and has one address for its whole life. That suits the registration
    // functions, which keep the target's address until the translations are loaded. For a sigil
    // this text is empty until a translation supplies one, so code that prints it has to cope with
    // an empty string.
    char desc[251];
};

// The name (20 characters) and short name (6 characters) of one stat.
struct stat_names {
    // Room for 20 bytes and the terminating null. The longest English defaults in QD_STAT_STRINGS,
    // "Material Points" and "Ethereal Points", take 15 bytes plus the null, which leaves 5 bytes
    // spare for a longer translated word.
    char name[21];
    // Room for 6 bytes and the terminating null. The English short names run from two letters
    // ("oa") to four, and the four-letter ones keep related stats apart: "rea" is Reasoning and
    // "reac" is Reaction, "mat" is Matter and "matp" is Material Points, "mag" is the Magic skill
    // and "magn" the Magic nexus. A new stat needs a short name that differs from the ones in use
    // if players are to tell them apart.
    char shortname[7];
};

// The player's attribute and skill names; each title holds 29 characters.
struct attribute_names {
    // Heading for the six stats that follow. The titles in this struct are plain char arrays, not
    // stat_names, so they have no short form and no row in QD_STAT_STRINGS. They fit
    // add_xml_identifier, which takes the target's size as an argument (30 here, the null
    // included), and not add_xml_statid.
    char base_title[30];
    // These six are the rows of group "base" in QD_STAT_STRINGS, where each id equals the field
    // name. The third argument of a row is the bare field name, so renaming a field means changing
    // that argument as well, while the quoted id has to stay as it is or existing stats.xml files
    // no longer match the entry.
    stat_names phy, coo, rea, will, inst, vit;
    // Heading for the nine stats below, whose rows form the group "cross". It has the same 30-byte
    // limit as the other titles, so 29 bytes of text fit.
    char cross_title[30];
    // The rows of group "cross" list charm before react, while the struct declares react first.
    // This does no harm, because a row names its field and does not rely on position: the row
    // "react" fills attributes.react with "Reaction" and "reac" wherever the field stands. Code
    // that walked the struct as an array of stat_names would depend on the declared order, and
    // would also run into the titles between the groups.
    stat_names might, matter, tough, react, charm, perc, rat, dext, eth;
    // Heading for the six nexus stats, whose rows form the group "nexus".
    char nexus_title[30];
    // The field magic_nexus is registered under the id "magic", the same id that magic_skill has
    // in the group "skills". The group keeps the two entries apart, so an id has to be unique
    // within its group and not within the whole file. The field names carry a suffix because both
    // live in this one struct, where two members called magic would not compile.
    stat_names human, animal, vegetal, inorganic, artificial, magic_nexus;
    // Heading for the thirteen skills below, whose rows form the group "skills".
    char skills_title[30];
    // The declared order differs from the order of registration: the struct starts with manu,
    // while the rows of group "skills" start with attack and end with overall. Rows bind by field
    // name, so either order can change without mixing up the texts. A new skill needs a field here
    // and a row in QD_STAT_STRINGS with its id, name of up to 20 bytes and short name of up to 6;
    // a field without a row gets no English default from that list.
    stat_names manu, harvest, alch, overall, attack, defense, magic_skill, potion, summon, crafting, engineering,
        tailoring, ranging;
    // Declared apart from the other stats, but its row stands in the group "misc" together with
    // material, ethereal, carry and action. The grouping in the struct and the grouping in
    // stats.xml are therefore not the same, and a translation for food belongs under "misc" with
    // the id "food".
    stat_names food;
    // Heading for the four stats that follow. Their XML group is called "misc" and not after this
    // field, so the field name is no guide to where the entries stand in stats.xml.
    char pickpoints_title[30];
    // These four share the group "misc" with food. The short name of carry is "Load", the one
    // English short name with a capital letter and one that is not cut from its long name "Carry
    // capacity", so neither text can be worked out from the other.
    stat_names material, ethereal, action, carry;
};

// One shared object, declared here and defined once elsewhere. QD_STAT_STRINGS has 39 rows, one
// for each stat_names field, and none for the five titles. The object has static storage, so the
// addresses of its fields meet the rule that a registered target must not move before
// load_translatables has run. The load writes the chosen language into these same arrays, so code
// that reads the fields when it prints shows the translation, while a copy taken before the load
// keeps the English words.
extern attribute_names attributes;

// The language option `lang` (the folder under "languages" whose translations are loaded) is kept with the
// file layer, in core/qdpathwrapper.h.

// One group (an XML element of a translation file) with its registered entries.
struct translatable_group;

// Registers every text with its English default (errors, console, help, spell sigils, stats, titles).
// Called once by the process entry, before the option table is registered.
void init_translatables();

// Registration of one entry; the target must keep its address until load_translatables has run.
// A default longer than the target is cut.
void add_xml_identifier(translatable_group *group, const char *id, char *target, const char *text, size_t size);
// Registers both texts of a stat under one id. No size is passed because the type fixes it: 20
// bytes for the name and 6 for the short name, each followed by a null. The row X("cross",
// "react", react, "Reaction", "reac") supplies the arguments: the entry "react" in the group
// "cross", the address of attributes.react as target, then the two defaults. The group pointer can
// be used until the translations are loaded, since the load frees every group.
void add_xml_statid(translatable_group *group, const char *id, stat_names *target, const char *name,
                    const char *short_name);
// The dichar counterpart of add_xml_statid: one id covers the name and the description, and the
// type gives the limits of 50 and 250 bytes. For a sigil, the row X("temporary", sig_temp,
// "Temporary") gives the id, the target and the name, with an empty description as its default.
// The id and the array name may differ, as "temporary" and sig_temp do; translation files go by
// the id, so the array can be renamed freely and the id cannot.
void add_xml_distringid(translatable_group *group, const char *id, dichar *target, const char *name,
                        const char *description);
// The option table registers each option's texts under its ini name in the group "options".
void add_options_distringid(const char *id, dichar *target, const char *name, const char *description);
// The same for an option record that keeps the two texts in separate arrays.
void add_options_distringid(const char *id, char (&name_target)[51], char (&description_target)[251],
                            const char *name, const char *description);

// Reads the translation files of the language option `lang`, then frees every group: no entry can be
// registered or replaced afterwards. A translated text whose printf conversions differ from the English
// default's is refused (logged once) and the default kept.
void load_translatables();
// The same with each language file ("console.xml", ...) given by `reader` instead of read from the language
// folders: its parsed document, which the loader frees, or nullptr for none (the English texts stay).
struct _xmlDoc;
using translation_reader = _xmlDoc *(*)(const char *file);
// The reader gives up each document it returns, so every call has to hand over a separate one: the
// same pointer returned for two files would be freed twice. It is a plain function pointer, so a
// lambda that captures variables does not convert to it, and any state the reader needs must be
// reachable without a capture. The forward declaration of _xmlDoc spares includers the libxml2
// headers. This call frees the groups as load_translatables does, so a process runs one of the
// two, once, after all registrations. The check on conversions applies here too: "Unable to switch
// to map %s!" translated with %d in place of %s is refused, because the printing code still passes
// a string.
void load_translatables_from(translation_reader reader);

// The current text of a named string (only the group "tooltips"), or "Unknown string".
const char *get_named_string(const char *group, const char *name);
// The text arrays declared in this header have static storage and are not heap memory, so they are
// not something this call could give back, and their addresses stay valid until the process ends.
// The groups are a separate matter: the load has already freed them by the time it returns.
void free_translations();

// The English defaults. Within a group the entries are registered in the listed order; the arrays belong
// to the subsystems that print them and are defined with the registrations, except the CORE entries:
// core prints them and includes nothing above it, so it defines them itself (core/misc.h, core/cache.h).
// "errors.xml": X(group, id, array, size, English default), CORE(the same)
#define QD_ERRORS_STRINGS(X, CORE) \
    X("actors", "load", cant_load_actor, 30, "Can't load actor") \
    X("actors", "frame", cant_find_frame, 30, "Can't find frame") \
    X("actors", "unk_frame", unknown_frame, 20, "Unknown frame") \
    X("actors", "dup_id", duplicate_actors_str, 50, "Duplicate actor ID") \
    X("actors", "namelen", bad_actor_name_length, 50, "Bad actor name/length") \
    X("actors", "addcommand", cant_add_command, 50, "Unable to add command") \
    X("actors", "loadbody", error_body_part, 30, "Error with body part") \
    X("actors", "head", error_head, 15, "head") \
    X("actors", "torso", error_torso, 15, "torso") \
    X("actors", "weapon", error_weapon, 15, "weapon") \
    X("actors", "helmet", error_helmet, 15, "helmet") \
    X("actors", "cape", error_cape, 15, "cape") \
    X("actors", "dupnpc", duplicate_npc_actor, 50, "Duplicate actor name") \
    X("load", "obj", cant_load_2d_object, 30, "Can't load 2d object") \
    CORE("load", "file", cant_open_file, 30, "Can't open file") \
    X("load", "cursors", cursors_file_str, 30, "Can't open cursors file.") \
    X("load", "font", cant_load_font, 30, "Unable to load font") \
    X("load", "fatal", fatal_error_str, 10, "Fatal") \
    X("load", "noq3d", no_q3d_list, 50, "Couldn't read q3dlist.txt") \
    X("load", "invmap", invalid_map, 40, "%s is an invalid map!") \
    X("load", "parsenotes", cant_parse_notes, 100, "Unable to parse xml notepad. It will not be overwritten.") \
    X("load", "noteswrong", notes_wrong, 100, "Document of the wrong type. It will not be overwritten.") \
    X("load", "keepnotes", notes_kept_str, 200, "Your notes file %s could not be read. It is kept as it is: the notepad does not save over it.") \
    X("load", "keepquests", quest_file_kept_str, 200, "Your quest file %s could not be read. It is kept as it is: the quest windows do not save over it.") \
    X("load", "manynotes", too_many_notes, 100, "Too many notes - Last nodes were not loaded.") \
    X("load", "notenode", wrong_note_node, 100, "Incorrect node type - could not copy.") \
    X("load", "savenotes", cant_save_notes, 100, "Unable to write notes to file %s") \
    X("load", "exceednotes", exceed_note_buffer, 100, "Tried to exceed the notepad buffer! Ignored.") \
    X("load", "nomorenotes", user_no_more_notes, 100, "No more room for notes.") \
    X("load", "nomorenotetabs", user_no_more_note_tabs, 100, "No room for more note tabs.") \
    X("load", "fataldataerror", fatal_data_error, 120, "Fatal error while loading data files. Either set the data_dir correctly or run from the data directory.") \
    X("load", "encyclerror", cant_load_encycl, 70, "Failed to load encyclopedia, check your installation.") \
    X("load", "file_write_error", file_write_error_str, 20, "Can't write to file") \
    X("misc", "no_walk_sitlock", no_walk_with_sitlock, 100, "Sitlock is enabled. Disable it or stand before walking.") \
    CORE("misc", "error", reg_error_str, 15, "Error") \
    X("misc", "objerr", object_error_str, 30, "Object error") \
    X("misc", "nasty", nasty_error_str, 50, "Something nasty happened while trying to process: %s") \
    X("misc", "corrupt", corrupted_object, 100, "Object seems to be corrupted. Skipping the object. Warning: This might cause further problems.") \
    X("misc", "badobj", bad_object, 30, "Bad object") \
    X("misc", "multimat", multiple_material_same_texture, 100, "Two or more materials with the same texture name!") \
    X("misc", "resync", resync_server, 50, "Resync with the server...") \
    X("misc", "vertex", enabled_vertex_arrays, 50, "Vertex Arrays enabled.") \
    X("misc", "compiled", disabled_compiled_vertex_arrays, 50, "Compiled Vertex Arrays disabled.") \
    X("misc", "point", disabled_point_particles, 50, "Point Particles disabled.") \
    X("misc", "particles", disabled_particles_str, 50, "Particles completely disabled!") \
    X("misc", "net", failed_sdl_net_init, 30, "Couldn't initialize net") \
    X("misc", "timer_fail", failed_sdl_timer_init, 30, "Couldn't initialize the timer") \
    X("misc", "resolve", failed_resolve, 150, "Can't resolve server address.\nPerhaps you are not connected to the Internet or your DNS server is down!") \
    X("misc", "connect", failed_connect, 100, "Can't connect to server :(") \
    X("misc", "redefine", redefine_your_colours, 250, "You need to update your character, due to the new models!\nGo on the New Character screen, type your existing\nusername and password, update your character, then press\nDone. *YOUR STATS AND ITEMS WILL NOT BE AFFECTED*") \
    X("misc", "noexist", char_dont_exist, 30, "You don't exist!") \
    X("misc", "latency", server_latency, 30, "Server latency") \
    X("misc", "newver", update_your_client, 100, "There is a new version of the client, please update it") \
    X("misc", "notsup", client_ver_not_supported, 100, "This version is no longer supported, please update!") \
    X("misc", "packets", packet_overrun, 50, "Packet overrun...data lost!") \
    X("misc", "disconnect", disconnected_from_server, 100, "Disconnected from server!") \
    X("misc", "user_disconnect", user_disconnect_str, 20, "Using #disconnect") \
    X("misc", "stat", stat_no_invalid, 50, "Server sent an invalid stat number") \
    X("misc", "ascii", not_ascii, 20, "Not ASCII") \
    X("misc", "timer_lag", timer_lagging_behind, 100, "The %s timer was lagging severely behind or had stopped, restarted it") \
    X("misc", "nameinuse", char_name_in_use, 50, "Character name is already taken") \
    X("misc", "notabs", must_use_tabs, 80, "You cannot disable tabbed windows with video mode %d, forcing them") \
    X("misc", "nomap", cant_change_map, 100, "Unable to switch to map %s!") \
    X("misc", "emptymap", empty_map_str, 100, "Using an empty map instead.") \
    X("misc", "nonomap", no_nomap_str, 150, "Fatal error: Couldn't load map ./maps/nomap.qdm.\nFix your maps.") \
    X("misc", "nobmpmap", err_nomap_str, 60, "There is no map for this place.") \
    X("misc", "mapmarks", err_mapmarks_str, 60, "Maximum number of mapmarks reached.") \
    X("misc", "book_open", book_open_err_str, 30, "Couldn't open the book: %s!") \
    X("misc", "noanimation", no_animation_err_str, 30, "No animation: %s!\n") \
    X("misc", "warning", warning_str, 30, "Warning!") \
    X("misc", "hostname_mismatch", hostname_mismatch_str, 500, "The host name of the selected game server (%s) does not match that of the security certificate sent by the server you connected to (%s). This could be a configuration error in the server, or an attacker may be redirecting you to a fake game server (for example, to steal your password).\n\nClick \"%s\" to break the connection and restart the game with a different server, or \"%s\" if you understand and accept the risks and wish to continue anyway.") \
    X("misc", "unverified_certificate", unverified_certificate_str, 400, "The encryption certificate sent by the server could not be verified. This could mean that someone is intercepting your connection with the game server (for example, to steal your password).\n\nClick \"%s\" to break the connection and restart the game with a different server, or \"%s\" if you understand and accept the risks and wish to continue anyway.") \
    X("misc", "close_connection", close_connection_str, 30, "Close connection") \
    X("misc", "continue", continue_str, 30, "Continue") \
    X("misc", "no_encryption_support", no_encryption_support_str, 100, "The server does not support encrypting the connection.") \
    X("misc", "no_encryption_response", no_encryption_response_str, 100, "The server did not respond to a request to encrypt the connection.") \
    X("misc", "now_encrypted", now_encrypted_str, 100, "The connection is now encrypted.") \
    X("misc", "encryption_failed", encryption_failed_str, 100, "Failed to set up an encrypted connection.") \
    X("misc", "cert_verification_err", cert_verification_err_str, 100, "The server certificate could not be verified.") \
    X("misc", "send_failed", send_failed_str, 100, "Failed to send data to the server.") \
    X("misc", "invalid_location", invalid_location_str, 30, "Invalid location %d,%d") \
    X("misc", "warn_currently_ignoring", warn_currently_ignoring, 50, "Warning: %s is on your #ignore list") \
    X("misc", "invalidnpcmark", invalidnpcmark_str, 50, "Invalid string for NPC map mark.") \
    X("misc", "badnode", xml_bad_node, 80, "There is something wrong with one of a node's fields.") \
    X("misc", "badroot", xml_bad_root_node, 50, "The root node in %s was incorrect.") \
    X("misc", "undefnode", xml_undefined_node, 80, "Found an unexpected node type while parsing %s (%s).") \
    X("misc", "use_builtin_chans", using_builtin_chanlist, 120, "Could not load a channel list from file. Using a limited built-in set instead.") \
    X("misc", "use_eng_chans", using_eng_chanlist, 120, "Could not load a channel list for language code %s. Using the english set instead.") \
    X("misc", "mines_config_open", mines_config_open_err_str, 50, "Error opening mines configuration file") \
    X("misc", "mines_config", mines_config_error, 50, "Error loading mines configuration") \
    X("misc", "max_screenshots_warning", max_screenshots_warning_str, 200, "You have reached the maximum capacity for screenshots. Please move them all to another folder, otherwise this image will be overwritten next time.") \
    X("misc", "item_list_format_error", item_list_format_error, 50, "Format error while reading item list.") \
    X("misc", "item_list_save_error", item_list_save_error_str, 50, "Failed to save the item category file.") \
    X("misc", "item_list_cat_format_error", item_list_cat_format_error_str, 50, "Format error reading item categories.") \
    X("misc", "item_list_version_error", item_list_version_error_str, 70, "Item lists file is not compatible with client version.") \
    X("misc", "item_list_empty_list", item_list_empty_list_str, 50, "No point saving an empty list.") \
    X("particles", "version", particles_filever_wrong, 100, "Particle file %s version (%i) doesn't match file reader version (%i)!") \
    X("particles", "overrun", particle_system_overrun, 100, "Particle file %s tries to define %i particles, when %i is the maximum!") \
    X("particles", "pos", particle_strange_pos, 100, "Particle file %s contained strange position/constraint values. Tried to fix.") \
    X("particles", "sysdump", particle_system_dump, 50, "-- PARTICLE SYSTEM DUMP --") \
    X("particles", "disabled", particles_disabled_str, 50, "Particles disabled") \
    X("particles", "point", point_sprites_enabled, 50, "Using point sprites") \
    X("particles", "quads", using_textured_quads, 50, "Using textured quads") \
    X("particles", "defs", definitions_str, 20, "Definitions") \
    X("particles", "system", part_sys_str, 20, "Systems") \
    X("particles", "particles", part_part_str, 20, "Particles") \
    X("snd", "loadwav", snd_wav_load_error, 50, "Failed to load wav file %s") \
    X("snd", "loadfile", snd_ogg_load_error, 50, "Failed to load ogg file") \
    X("snd", "loadstream", snd_ogg_stream_error, 50, "Failed to load ogg stream") \
    X("snd", "buffer", snd_buff_error, 50, "Error creating buffer") \
    X("snd", "number", snd_invalid_number, 50, "Got invalid sound number") \
    X("snd", "source", snd_source_error, 50, "Error creating sources. Sound is disabled") \
    X("snd", "skip", snd_skip_speedup, 50, "Skip! Speeding up...") \
    X("snd", "tooslow", snd_too_slow, 50, "Sorry, too slow to play music or backgrounds...") \
    X("snd", "fail", snd_stop_fail, 50, "Failed to stop all sounds.") \
    X("snd", "snd_init", snd_init_error, 50, "Error initializing sound") \
    X("snd", "nodevice", snd_no_device_str, 50, "No sound device found: sound is off") \
    X("snd", "sndconfigopen", snd_config_open_err_str, 50, "Error opening sound configuration file") \
    X("snd", "sndconfig", snd_config_error, 50, "Error loading sound configuration") \
    X("snd", "toomany", snd_sound_overflow, 50, "Too many sounds.") \
    X("snd", "read", snd_media_read, 50, "Read from media.") \
    X("snd", "notvorbis", snd_media_notvorbis, 50, "Not Vorbis data.") \
    X("snd", "version", snd_media_ver_mismatch, 50, "Vorbis version mismatch.") \
    X("snd", "header", snd_media_invalid_header, 50, "Invalid Vorbis header.") \
    X("snd", "intern", snd_media_internal_error, 50, "Internal logic fault (bug or heap/stack corruption.") \
    X("snd", "unknown", snd_media_ogg_error, 50, "Unknown Ogg error.") \
    X("snd", "false", snd_media_false, 50, "Ogg error media false.") \
    X("snd", "hole", snd_media_hole, 50, "Ogg error media hole.") \
    X("snd", "einval", snd_media_einval, 50, "Ogg error media EINVAL.") \
    X("snd", "eof", snd_media_eof, 50, "Ogg error media EOF.") \
    X("snd", "ebadlink", snd_media_ebadlink, 50, "Ogg error media EBADLINK.") \
    X("snd", "enoseek", snd_media_enoseek, 50, "Ogg error media ENOSEEK.") \
    X("snd", "enomusic", snd_no_music, 50, "Music is not available. Check your sound options.") \
    X("snd", "musicstopped", snd_media_music_stopped, 50, "No song is currently playing") \
    X("snd", "musicinfo", snd_media_ogg_info, 50, "Currently playing: \"%s\" by %s (%d:%02d/%d:%02d)") \
    X("snd", "musicinfonoartist", snd_media_ogg_info_noartist, 50, "Currently playing: \"%s\" (%d:%02d/%d:%02d)") \
    X("video", "nostencil", no_stencil_str, 150, "Video mode %s with a stencil buffer is not available\nTrying this mode without a stencil buffer...") \
    X("video", "safemode", safemode_str, 150, "Video mode %s without a stencil buffer is not available\nTrying the safemode (640x480x32) Full Screen (no stencil)") \
    X("video", "nosdl", no_sdl_str, 30, "Couldn't initialize SDL") \
    X("video", "nohwstencil", no_hardware_stencil_str, 150, "Couldn't find a hardware accelerated stencil buffer.\nShadows are not available.") \
    X("video", "depth", suggest_24_or_32_bit, 150, "Hint: Try a 32 BPP resolution (if you are under XWindows, set your screen display to 24 or 32 bpp).") \
    X("video", "glmode", fail_opengl_mode, 30, "Couldn't set GL mode") \
    X("video", "swstencil", stencil_falls_back_on_software_accel, 150, "Hmm... This mode seems to fall back in software 'acceleration'...\nTrying to disable the stencil buffer.") \
    X("video", "last_try", last_chance_str, 150, "Hmm... No luck without a stencil buffer either...\nLet's try one more thing...") \
    X("video", "swmode", software_mode_str, 200, "Damn, it seems that you are out of luck, we are in the software mode now, so the game will be veeeeery slow. If you DO have a 3D accelerated card, try to update your OpenGL drivers...") \
    X("video", "extfound", gl_ext_found, 100, "%s extension found, using it.") \
    X("video", "extnouse", gl_ext_found_not_used, 100, "%s extension found, NOT using it...") \
    X("video", "extnotfound", gl_ext_not_found, 100, "Couldn't find the %s extension, not using it...") \
    X("video", "multitex", gl_ext_no_multitexture, 150, "Couldn't find the GL_ARB_multitexture extension, giving up clouds shadows, and texture detail...") \
    X("video", "noshadowmapping", disabled_shadow_mapping, 50, "Shadowmapping disabled (need newer hardware)") \
    X("video", "toobigshadowmap", shadow_map_size_not_supported_str, 100, "Shadow map size not supported! Shadow map size reduced to %d!") \
    X("video", "noframebuffer", disabled_framebuffer, 50, "Framebuffer disabled (need newer driver)") \
    X("video", "fboattachmenterror", fbo_attachment_error, 100, "Framebuffer: attachment error") \
    X("video", "fbomissingattachmenterror", fbo_missing_attachment_error, 100, "Framebuffer: missing attachment") \
    X("video", "fboformatserror", fbo_formats_error, 100, "Framebuffer: formats error") \
    X("video", "fbodrawbuffererror", fbo_draw_buffer_error, 100, "Framebuffer: draw buffer error") \
    X("video", "fboreadbuffererror", fbo_read_buffer_error, 100, "Framebuffer: read buffer error") \
    X("video", "fbounsupportedfromaterror", fbo_unsupported_fromat_error, 100, "Framebuffer: unsupported format error") \
    X("video", "fbounknownerror", fbo_unknown_error, 100, "Framebuffer: unkown error %d") \
    X("video", "fbosupportedfromat", fbo_supported_format, 100, "Frame buffer format: %s, depth bits: %d, stencil bits: %d is supported") \
    X("video", "extnotfoundemulit", gl_ext_not_found_emul_it, 100, "Couldn't find the %s extension, emulating it...") \
    X("video", "invalid", invalid_video_mode, 75, "Stop playing with the configuration file and select valid modes!") \
    X("rules", "proceed", you_can_proceed, 50, "Read the rules and you can play in %d seconds") \
    X("rules", "ready", accepted_rules, 80, "Read the rules and click on \"I Accept\" to play!") \
    X("rules", "accept", accept_label, 20, "I Accept") \
    X("rules", "read", read_rules_str, 50, "An error occured while reading the rules") \
    X("rules", "parse", parse_rules_str, 50, "An error occored while parsing the rules") \
    X("rules", "unreadable", rules_unreadable, 50, "%s could not be read: %s") \
    X("rules", "notfound", rules_not_found, 100, "The rules.xml file was not found. You will have to redownload your game.")

// "console.xml": X(group, id, array, size, English default)
#define QD_CONSOLE_STRINGS(X) \
    X("filter", "toolong", word_too_long, 75, "Word too long, the max limit is 15 characters.") \
    X("filter", "tooshort", word_too_short, 75, "Word too short, only words>=3 characters can be used!") \
    X("filter", "notadd", not_added_to_filter, 50, "Word not added to the filter list!") \
    X("filter", "already", already_filtering, 50, "You are already filtering %s") \
    X("filter", "flistfull", filter_list_full, 100, "Your filter list is full, you can't add another filter") \
    X("filter", "add", added_to_filters, 50, "OK, %s was added to your filter list!") \
    X("filter", "norem", not_removed_from_filter, 50, "Word not removed from the filter list!") \
    X("filter", "not", not_filtering, 75, "You are NOT filtering %s in the first place!") \
    X("filter", "rem", removed_from_filter, 50, "OK, %s was removed from your filter list!") \
    X("filter", "remshipped", removed_shipped_filter, 100, "OK, %s is no longer filtered until the client restarts (it is on the shipped list).") \
    X("filter", "none", no_filters_str, 50, "You are filtering nothing!") \
    X("filter", "cur", filters_str, 50, "You are currently filtering") \
    X("ignore", "toolong", name_too_long, 75, "Name too long, the max limit is 15 characters.") \
    X("ignore", "tooshort", name_too_short, 75, "Name too short, only names>=3 characters can be used!") \
    X("ignore", "noadd", not_added_to_ignores, 75, "Name not added to the ignore list!") \
    X("ignore", "already", already_ignoring, 50, "You are already ignoring %s!") \
    X("ignore", "full", ignore_list_full, 100, "Wow, your ignore list is full, this is impossible!") \
    X("ignore", "add", added_to_ignores, 50, "%s was added to your ignore list!") \
    X("ignore", "norem", not_removed_from_ignores, 50, "Name not removed from the ignore list!") \
    X("ignore", "not", not_ignoring, 75, "You are NOT ignoring %s in the first place!") \
    X("ignore", "rem", removed_from_ignores, 50, "OK, %s was removed from your ignore list!") \
    X("ignore", "none", no_ignores_str, 50, "You are ignoring no one!") \
    X("ignore", "cur", ignores_str, 50, "You are currently ignoring") \
    X("misc", "fullsave", full_save_str, 80, "Local files saved, asking server to save too...") \
    X("misc", "localsaveonly", local_only_save_str, 40, "Local files saved.") \
    X("misc", "log", logconn_str, 50, "Logging raw connection data") \
    X("misc", "card", video_card_str, 20, "Video card") \
    X("misc", "vendor", video_vendor_str, 20, "Vendor ID") \
    X("misc", "ext", supported_extensions_str, 30, "Supported extensions") \
    X("misc", "opengl", opengl_version_str, 20, "OpenGL Version") \
    X("misc", "context", context_version_str, 30, "OpenGL Context version") \
    X("misc", "pm_from", pm_from_str, 10, "[PM from") \
    X("misc", "mod_pm_from", mod_pm_from_str, 15, "[Mod PM from") \
    X("misc", "gm_from", gm_from_str, 10, "#GM from") \
    X("misc", "ig_from", ig_from_str, 10, "#Ig [") \
    X("misc", "mc_from", mc_from_str, 20, "#Mod Chat from") \
    X("misc", "date_format", date_format, 100, "Today is the %s day in the month of %s, the year %04d, Age of the Quenvars") \
    X("misc", "book_count", book_count_str, 60, "You have read %d of %d matching books") \
    X("misc", "know_help", know_help_str, 60, "Use -(t)otal -(r)ead or -(u)nread to select output") \
    X("misc", "time_warn_hour", time_warn_hour_str, 75, "This is your %d minute warning for the coming hour.") \
    X("misc", "time_warn_sunrise", time_warn_sunrise_str, 100, "This is your %d minute warning for the coming sunrise.") \
    X("misc", "time_warn_sunset", time_warn_sunset_str, 100, "This is your %d minute warning for the coming sunset.") \
    X("misc", "time_warn_day", time_warn_day_str, 75, "This is your %d minute warning for the coming day.") \
    X("misc", "no_spell_to_show", no_spell_to_show_str, 40, "No spell to show") \
    X("misc", "invalid_spell_string", invalid_spell_string_str, 40, "Invalid spell string") \
    X("misc", "command_string_too_long", command_too_long_str, 40, "Command string too long") \
    X("misc", "item_list_learn_cat", item_list_learn_cat_str, 90, "Note: storage categories need to be learnt by selecting each category.") \
    X("misc", "item_uid_help", item_uid_help_str, 80, "Use #item_uid (set to 1) to enable unique item information.") \
    X("misc", "item_use_not_unique", item_use_not_unique_str, 80, "Cannot record item use in counters as item is not unique.") \
    X("misc", "item_use_get_failed", item_use_get_failed_str, 80, "Cannot record item use in counters as problem with item: ") \
    X("misc", "item_info_load_failed", item_info_load_failed_str, 80, "Could not load the item information file") \
    X("misc", "commands_help_prefix", commands_help_prefix_str, 20, "Command") \
    X("misc", "commands_search_prefix", commands_search_prefix_str, 40, "Commands matching") \
    X("misc", "commands_help_not_loaded", commands_help_not_loaded_str, 60, "Commands help file not loaded") \
    X("misc", "commands_help_not_recognsed", commands_help_not_recognsed_str, 40, "Unrecognised command") \
    X("misc", "commands_help_description_help", commands_help_description_help_str, 100, "For help on a particular command, use ## <command>.") \
    X("misc", "commands_help_search_help", commands_help_search_help_str, 100, "To search command name and description, use #? <search text>.") \
    X("misc", "banner_off_help", banner_off_help_str, 100, "Player banner off. To restore enable an option, e.g. names [") \
    X("loading_msg", "init_opengl", init_opengl_str, 35, "Initializing OpenGL extensions") \
    X("loading_msg", "init_random", init_random_str, 35, "Generating random seed") \
    X("loading_msg", "load_ignores", load_ignores_str, 35, "Loading ignores") \
    X("loading_msg", "load_filters", load_filters_str, 35, "Loading filters") \
    X("loading_msg", "load_lists", load_lists_str, 35, "Loading lists") \
    X("loading_msg", "load_cursors", load_cursors_str, 35, "Loading cursors") \
    X("loading_msg", "bld_glow", bld_glow_str, 35, "Building glow table") \
    X("loading_msg", "init_lists", init_lists_str, 35, "Initializing lists") \
    X("loading_msg", "init_actor_defs", init_actor_defs_str, 35, "Initializing actor definitions") \
    X("loading_msg", "load_map_tiles", load_map_tiles_str, 35, "Loading map tiles") \
    X("loading_msg", "init_lights", init_lights_str, 35, "Initializing lights") \
    X("loading_msg", "init_logs", init_logs_str, 35, "Initializing logs") \
    X("loading_msg", "read_config", read_config_str, 35, "Reading configuration") \
    X("loading_msg", "init_weather", init_weather_str, 35, "Initializing weather") \
    X("loading_msg", "init_audio", init_audio_str, 35, "Initializing audio") \
    X("loading_msg", "load_icons", load_icons_str, 35, "Loading icons") \
    X("loading_msg", "load_textures", load_textures_str, 35, "Loading textures") \
    X("loading_msg", "init_network", init_network_str, 35, "Initializing network") \
    X("loading_msg", "init_timers", init_timers_str, 35, "Initializing timers") \
    X("loading_msg", "load_encyc", load_encyc_str, 35, "Loading Encyclopedia files") \
    X("loading_msg", "init_display", init_display_str, 35, "Initializing display stuff") \
    X("loading_msg", "prep_op_win", prep_op_win_str, 35, "Preparing opening window") \
    X("loading_msg", "load_map", load_map_str, 35, "Loading map") \
    X("loading_msg", "load_3d_object", load_3d_object_str, 35, "Loading 3D objects") \
    X("loading_msg", "load_2d_object", load_2d_object_str, 35, "Loading 2D objects") \
    X("loading_msg", "load_lights", load_lights_str, 35, "Loading lights") \
    X("loading_msg", "load_particles", load_particles_str, 35, "Loading particles") \
    X("loading_msg", "bld_sectors", bld_sectors_str, 35, "Building sectors") \
    X("loading_msg", "init_done", init_done_str, 35, "Done") \
    X("loading_msg", "config_location", config_location_str, 75, "Your personal settings and logs will be saved in %s") \
    X("loading_msg", "datadir_location", datadir_location_str, 75, "The location of the data files in use is %s") \
    X("cmd", "help_rq", help_request_str, 20, "#help request") \
    X("cmd", "help_cmd", help_cmd_str, 10, "help") \
    X("cmd", "char_cmd", char_cmd_str, 2, "#") \
    X("cmd", "char_at", char_at_str, 2, "@") \
    X("cmd", "char_slash", char_slash_str, 2, "/") \
    X("cmd", "gm_cmd", gm_cmd_str, 5, "#gm") \
    X("cmd", "mod_cmd", mod_cmd_str, 5, "#mod") \
    X("cmd", "bc_cmd", bc_cmd_str, 5, "#bc") \
    X("cmd", "msg_accept_buddy", msg_accept_buddy_str, 55, " wants to add you on his/her buddy list") \
    X("cmd", "filter", cmd_filter, 20, "filter") \
    X("cmd", "filters", cmd_filters, 20, "filters") \
    X("cmd", "unfilter", cmd_unfilter, 20, "unfilter") \
    X("cmd", "ignore", cmd_ignore, 20, "ignore") \
    X("cmd", "ignores", cmd_ignores, 20, "ignores") \
    X("cmd", "unignore", cmd_unignore, 20, "unignore") \
    X("cmd", "markpos", cmd_markpos, 20, "markpos") \
    X("cmd", "mark", cmd_mark, 20, "mark") \
    X("cmd", "unmark", cmd_unmark, 20, "unmark") \
    X("cmd", "stats", cmd_stats, 10, "stats") \
    X("cmd", "time", cmd_time, 10, "time") \
    X("cmd", "date", cmd_date, 10, "date") \
    X("cmd", "exit", cmd_exit, 10, "exit") \
    X("cmd", "msg", cmd_msg, 10, "msg") \
    X("cmd", "afk", cmd_afk, 5, "afk") \
    X("cmd", "glinfo", cmd_glinfo, 10, "glinfo") \
    X("cmd", "knowledge", cmd_knowledge, 20, "knowledge") \
    X("cmd", "knowledge_short", cmd_knowledge_short, 10, "know") \
    X("cmd", "open_url", cmd_open_url, 20, "open_url") \
    X("cmd", "keypress", cmd_keypress, 20, "keypress") \
    X("cmd", "user_menu_wait_time_ms", cmd_user_menu_wait_time_ms, 30, "user_menu_wait_time_ms") \
    X("cmd", "show_spell", cmd_show_spell, 20, "show_spell") \
    X("cmd", "cast_spell", cmd_cast_spell, 20, "cast_spell") \
    X("cmd", "session_counters", cmd_session_counters, 20, "session_counters") \
    X("cmd", "reload_icons", cmd_reload_icons, 20, "reload_icons") \
    X("cmd", "relogin", cmd_relogin, 20, "relogin") \
    X("cmd", "disconnect", cmd_disconnect, 20, "disconnect") \
    X("cmd", "disco", cmd_disco, 20, "disco") \
    X("cmd", "summon_attack_short", cmd_summon_attack_short, 10, "sa") \
    X("cmd", "summon_attack", cmd_summon_attack, 20, "summon_attack")

// "help.xml": X(group, id, array, size, English default), CORE(the same)
#define QD_HELP_STRINGS(X, CORE) \
    X("afk", "going", going_afk, 30, "Going AFK") \
    X("afk", "not", not_afk, 50, "Not AFK any more") \
    X("afk", "back", new_messages, 100, "You have %d new messages from the following people: ") \
    X("afk", "names", afk_names, 15, "Names") \
    X("afk", "messages", afk_messages, 25, "Messages") \
    X("afk", "help", afk_print_help, 150, "To print the messages from the different people type #msg <number> or #msg all to view them all") \
    X("misc", "values", values_str, 20, "values") \
    X("misc", "close", close_str, 20, "[close]") \
    X("misc", "dialog_copy", dialogue_copy_str, 20, "[copy]") \
    X("misc", "dialogue_repeat", dialogue_repeat_str, 20, "[repeat]") \
    X("misc", "open_storage", open_storage_str, 20, "Open storage") \
    X("misc", "reopen_storage", reopen_storage_str, 50, "Reopen for setting to take effect") \
    X("misc", "low", low_framerate_str, 100, "Low framerate detected, shadows and eye candy disabled!") \
    X("misc", "encycl_search_prompt", encycl_search_prompt_str, 25, "Enter text to find") \
    X("misc", "multiselect_find_prompt", multiselect_find_prompt_str, 40, "Find") \
    X("misc", "multiselect_find_help", multiselect_find_help_str, 80, "Type text to find an option. ENTER: find next, ESC: clear, TAB: case") \
    X("misc", "size", window_size_adjusted_str, 50, "Window size adjusted to %s") \
    X("misc", "reset_res", reset_res_str, 50, "Reset window size") \
    X("misc", "set_res", set_res_str, 50, "Set window size") \
    X("misc", "save_res", save_res_str, 50, "Saved user defined window size") \
    X("misc", "show_res", show_res_str, 50, "Current window size") \
    X("misc", "trade", no_open_on_trade, 100, "You can't open this window while on trade.") \
    X("misc", "user", login_username_str, 20, "Username:") \
    X("misc", "pass", login_password_str, 20, "Password:") \
    X("misc", "passmngr_enabled", passmngr_enabled_str, 70, "Open/close password manager window.") \
    X("misc", "passmngr_disabled", passmngr_disabled_str, 70, "Password manager is disabled.") \
    X("misc", "passmngr_remember_details", passmngr_remember_details_str, 70, "Use password manager to remember details.") \
    X("misc", "passmngr_error", passmngr_error_str, 70, "WARNING: Password manager did not save invalid password.") \
    X("misc", "password_format", password_format_str, 150, "Passwords must be 4-15 characters and can include alpha, numeric or others characters but not space or ~.") \
    X("misc", "show_passwords", show_passwords_str, 30, "Show Passwords") \
    X("misc", "login_select_window", login_select_window_str, 30, "Select Login") \
    X("misc", "login_rules", login_rules_str, 120, "If you log into this game, you accept the rules of Quenvar Dovri. Press F5 to read them in game.") \
    X("misc", "stoall", sto_all_str, 8, "Sto All") \
    X("misc", "getall", get_all_str, 8, "Get All") \
    X("misc", "drpall", drp_all_str, 8, "Drp All") \
    X("misc", "itmlst", itm_lst_str, 8, "Itm Lst") \
    X("misc", "mixone", mix_one_str, 8, "Mix One") \
    X("misc", "mixall", mix_all_str, 8, "Mix All") \
    X("misc", "autogetall", auto_get_all_str, 30, "Empty Bag Automatically") \
    X("misc", "itemlistbut", item_list_but_str, 35, "Open Left Of Inventory") \
    X("misc", "inv_keeprow", inv_keeprow_str, 30, "Keep First Row\nKeep Last Row") \
    X("misc", "completed", completed_research, 12, "COMPLETED") \
    X("misc", "lessthanaminute", lessthanaminute_str, 30, "Less than a minute") \
    X("misc", "research", researching_str, 30, "Researching") \
    X("misc", "nothing", not_researching_anything, 25, "Nothing") \
    X("misc", "not_researching", not_researching_str, 25, "Researching nothing") \
    X("misc", "countdown", countdown_str, 20, "Countdown") \
    X("misc", "stopwatch", stopwatch_str, 20, "Stopwatch") \
    X("misc", "minutes", minutes_str, 15, "minutes") \
    X("misc", "minute", minute_str, 15, "minute") \
    X("misc", "idle", idle_str, 15, "Idle") \
    X("misc", "read_book", knowledge_read_book, 15, "Read Book") \
    X("misc", "read_book_tag", knowledge_read_book_tag, 15, " (read)") \
    X("misc", "unread_book_tag", knowledge_unread_book_tag, 15, " (unread)") \
    X("misc", "reading_book_tag", knowledge_reading_book_tag, 15, " (reading)") \
    X("misc", "kp_read", knowledge_param_read, 15, "-read") \
    X("misc", "kp_unread", knowledge_param_unread, 15, "-unread") \
    X("misc", "kp_total", knowledge_param_total, 15, "-total") \
    X("misc", "unknown_book_s", unknown_book_short_str, 50, "(Not yet known to client)") \
    X("misc", "unknown_book_l", unknown_book_long_str, 150, "Researching book not yet known to the client.  Don't worry, reading it will count!") \
    X("misc", "know_highlight_prompt", know_highlight_prompt_str, 20, "Highlight Text") \
    X("misc", "know_highlight_cm", know_highlight_cm_str, 70, "Set Highlight Text\nClear Highlight\nCopy Name") \
    X("misc", "mix", mix_str, 5, "Mix") \
    X("misc", "mix_all", mixall_str, 10, "Mix all") \
    X("misc", "clear", clear_str, 6, "Clear") \
    X("misc", "manu_add", manu_add_str, 60, "Left-click or scrollwheel to add 1; or 10 with ALT") \
    X("misc", "manu_remove", manu_remove_str, 60, "Left-click or scrollwheel to remove 1; or 10 with ALT") \
    X("misc", "cast", cast_str, 20, "Cast") \
    X("misc", "invalid_spell", invalid_spell_str, 20, "Invalid spell") \
    X("misc", "connect", connect_to_server_str, 50, "Connecting to Server...") \
    X("misc", "reconnect", reconnect_str, 50, "Press any key to try again.") \
    X("misc", "test_server_connect", test_server_connect_str, 40, "Testing server connection...") \
    X("misc", "server_connect_test_failed", server_connect_test_failed_str, 40, "server connection test failed") \
    X("misc", "server_connect_timeout", server_connect_timeout_str, 40, "server connection timed out") \
    X("misc", "x_quit", alt_x_quit, 50, "Press Alt-x to close the game") \
    X("misc", "o_options", ctrl_o_options, 50, "Press Ctrl-o for options window") \
    X("misc", "session_reset_help", session_reset_help, 60, "Double-click to reset session information") \
    X("misc", "quantity", quantity_str, 30, "Quantity") \
    X("misc", "abort", abort_str, 10, "Abort") \
    X("misc", "sigils", sig_too_few_sigs, 50, "This spell requires at least 2 sigils") \
    X("misc", "switch", switch_video_mode, 50, "Switches to video mode %s") \
    CORE("misc", "cachei", cache_items_str, 20, "items") \
    CORE("misc", "caches", cache_size_str, 20, "Cache size") \
    X("misc", "appropr_name", use_appropriate_name, 500, "Use an appropriate name:\nPlease do not create a name that is obscene or offensive, contains more than 3 digits, is senseless or stupid (i.e. djrtq47fa), or is made with the intent of impersonating another player.\nTake into consideration that the name you choose does affect the atmosphere of the game. Inappropriate names can and will be locked.") \
    X("misc", "edit_quantity", quantity_edit_str, 100, "Right-click on the quantity you wish to edit") \
    X("misc", "equip_here", equip_here_str, 100, "Place an item in these boxes to equip it") \
    X("misc", "items_text_toggle_help", items_text_toggle_help_str, 50, "Show/hide the text message panel") \
    X("misc", "items_unequip_all_help", items_unequip_all_help_str, 30, "Unequip all items") \
    X("misc", "items_doubleclick_unequip_all_help", items_doubleclick_unequip_all_help_str, 50, "Double-click to unequip all items") \
    X("misc", "mod_click_item_help", mod_click_item_help_str, 50, "Left-click +ctrl/+alt to drop/store all") \
    X("misc", "multiuse_item_help", multiuse_item_help_str, 50, "Left-click to use (+shift to use again)") \
    X("misc", "equipment", equip_str, 20, "Equipment") \
    X("misc", "stoall_help", stoall_help_str, 50, "Move all items into opened storage.") \
    X("misc", "getall_help", getall_help_str, 50, "Get all items from ground bag.") \
    X("misc", "dcdrpall_help", dcdrpall_help_str, 50, "Double-click to drop all items.") \
    X("misc", "drpall_help", drpall_help_str, 50, "Drop all items.") \
    X("misc", "mixoneall_help", mixoneall_help_str, 50, "Mix current manufacture recipe.") \
    X("misc", "itmlst_help", itmlst_help_str, 50, "Show/hide item lists window.") \
    X("misc", "items_stack", items_stack_str, 100, "Client can't choose between multiple stacks, make a free slot and let the server do it!") \
    X("misc", "items_cannot_equip", items_cannot_equip_str, 100, "Cannot equip the item!") \
    X("misc", "mixbut_empty", mixbut_empty_str, 80, "Nothing to mix, add some items using the manufacture window.") \
    X("misc", "mix_empty_str", mix_empty_str, 50, "Nothing to mix, add some items.") \
    X("misc", "click_clear", click_clear_str, 50, "Click to clear message.") \
    X("misc", "double_click_clear", double_click_clear_str, 50, "Double-click to clear message.") \
    X("misc", "recipe_select", recipe_select_str, 50, "Left-click or scroll to select recipe slot.") \
    X("misc", "recipe_load", recipe_load_str, 50, "Double-click to load recipe.") \
    X("misc", "recipe_find", recipe_find_str, 50, "Type text - find recipe.") \
    X("misc", "recipe_during_find", recipe_during_find_str, 50, "Next match - return, +ctrl to load.") \
    X("misc", "recipe_show_hide", recipe_show_hide_str, 70, "Click to show/hide saved recipes. Wheel to scroll.") \
    X("misc", "recipe_save", recipe_save_str, 70, "Click to save current recipe to selected slot.") \
    X("misc", "you", you_str, 10, "You") \
    X("misc", "accept", accept_str, 12, "Accept") \
    X("misc", "cmd_markpos", help_cmd_markpos_str, 50, "Usage: #markpos <x-coord>,<y-coord> <name>") \
    X("misc", "location_info", location_info_str, 40, "Location %d,%d marked with %s") \
    X("misc", "knowledge_command", knowledge_cmd_str, 40, "List of matching knowledge:") \
    X("misc", "marked", marked_str, 30, "%s marked") \
    X("misc", "unmarked", unmarked_str, 30, "%s unmarked") \
    X("misc", "no_urls", urlcmd_none_str, 30, "No URL seen") \
    X("misc", "url_list", urlcmd_list_str, 30, "URL list:") \
    X("misc", "win_url", win_url_str, 30, "URL list") \
    X("misc", "invalid_url", urlcmd_invalid_str, 30, "Invalid URL number") \
    X("misc", "afk_url", urlcmd_afk_str, 30, "URL seen while AFK:") \
    X("misc", "clear_url", urlcmd_clear_str, 30, "clear") \
    X("misc", "url_refused", urlcmd_refused_str, 120, "Not opening \"%s\": only http, https, ftp and sftp addresses are opened.") \
    X("misc", "open_urlwin", urlwin_open_str, 50, "Click to open; right+click for options") \
    X("misc", "clear_urlwin", urlwin_clear_str, 30, "Clear the URL list") \
    X("misc", "reset", reset_str, 6, "Reset") \
    X("misc", "channel_help", channel_help_str, 200, "Click a Channel to join. You can be in up to 3 channels at a time.\n\nTo talk in a channel, type @ before your message. You do not have to type @ to talk in Local.") \
    X("misc", "channel_color_title", channel_color_title_str, 30, "Channel Colors") \
    X("misc", "channel_color", channel_color_str, 40, "Set/delete the color for channel") \
    X("misc", "channel_color_add", channel_color_add_str, 20, "Set") \
    X("misc", "channel_color_delete", channel_color_delete_str, 20, "Delete") \
    X("misc", "stats_scroll_help", stats_scroll_help_str, 100, "Scroll Up/Down using CTRL+left/CTRL+right click or scrollwheel.") \
    X("misc", "cm_statsbar", cm_statsbar_str, 70, "Show Action Points Bar\nShow Last Health Change Always") \
    X("misc", "hud_timer_cm", hud_timer_cm_str, 100, "Change Mode\nKeep State\n--\nStart/Stop\nSet Time\nReset Time\n--\nShow Help") \
    X("misc", "hud_timer_popup_title", hud_timer_popup_title_str, 25, "Time (in seconds)") \
    X("misc", "no_indicators", no_indicators_str, 20, "No Indicators") \
    X("misc", "cm_indicators", cm_indicators_str, 85, "--\nMovable Window\nBackground On\nBorder On\n--\nReset Position\n\n--\n") \
    X("misc", "day_indicator", day_indicator_str, 60, "S||Special Day||Ordinary Day||Special Days") \
    X("misc", "harvest_indicator", harvest_indicator_str, 60, "H||Harvesting||Not Harvesting||Harvesting Status") \
    X("misc", "poison_indicator", poison_indicator_str, 60, "P||Poisoned||Not Poisoned||Poison Status") \
    X("misc", "messages_indicator", messages_indicator_str, 60, "M||Recent Messages||No Messages||Message Count") \
    X("misc", "ranginglock_indicator", ranginglock_indicator_str, 70, "R||Ranging Lock On||Ranging Lock Off||Ranging Lock Status") \
    X("misc", "glowperk_indicator", glowperk_indicator_str, 100, "G||Glow Perk On||Glow Perk Off||Glow Perk Status||You do not have the Glow In The Dark perk") \
    X("misc", "summon_attack_indicator", summon_attack_indicator_str, 100, "A||Attack at Will||Not attack at Will||Summoning Attack||Unknown summon attack mode") \
    X("misc", "dc_note_rm", dc_note_remove, 50, "Double-click to remove this category") \
    X("misc", "character_notes_saved", character_notes_saved_str, 70, "Your notes for this character have been saved") \
    X("misc", "notes_save_tooltip", notes_save_tooltip_str, 40, "Right-click for save option") \
    X("misc", "using_character_notes", using_character_notes_str, 60, "Now the notepad is just for this character") \
    X("misc", "cm_use_character_notepad", cm_use_character_notepad_str, 60, "Use notepad just for this character") \
    X("misc", "note_saved", note_saved, 50, "Your notes have been saved") \
    X("misc", "note_save_failed", note_save_failed, 50, "Failed to save your notes!") \
    X("misc", "ranginglock_enabled", ranginglock_enabled_str, 100, "Ranging-Lock is now enabled. Disable it or unequip ranging weapon before walking.") \
    X("misc", "ranginglock_disabled", ranginglock_disabled_str, 50, "Ranging-Lock is now disabled.") \
    X("misc", "close_click_targetting_on", close_click_targetting_on_str, 50, "Close-click targetting on.") \
    X("misc", "close_click_targetting_off", close_click_targetting_off_str, 50, "Close-click targetting off.") \
    X("misc", "rotate_chat_log_restart", rotate_chat_log_restart_str, 80, "Rotate chat log change will take effect at next restart.") \
    X("misc", "ranging_win_title", ranging_win_title_str, 20, "Ranging") \
    X("misc", "ranging_total_shots", ranging_total_shots_str, 40, "Total shots") \
    X("misc", "ranging_sucessful_shots", ranging_sucessful_shots_str, 40, "Successful hits") \
    X("misc", "ranging_missed_shots", ranging_missed_shots_str, 40, "Missed hits") \
    X("misc", "ranging_success_rate", ranging_success_rate_str, 40, "Success rate") \
    X("misc", "ranging_critical_rate", ranging_critical_rate_str, 40, "Critical rate") \
    X("misc", "ranging_exp_per_arrow", ranging_exp_per_arrow_str, 40, "Exp/arrows") \
    X("misc", "storage_filter_prompt", storage_filter_prompt_str, 15, "Filter: ") \
    X("misc", "storage_filter_help", storage_filter_help_str, 40, "Type text - filter items.") \
    X("misc", "update_complete", update_complete_str, 40, "The client has been updated") \
    X("misc", "restart_countdown", client_restart_countdown_str, 40, "Client will restart in %d seconds") \
    X("misc", "restarting", client_restarting_str, 20, "Restarting...") \
    X("misc", "restart", restart_now_label, 20, "Restart now") \
    X("misc", "cm_quickspell_menu", cm_quickspell_menu_str, 150, "Move Spell Up/Left\nMove Spell Down/Right\nRemove Spell\n--\nRelocatable Window\nMoveable Window\nRotate Window\n--\nReset Position") \
    X("misc", "cm_textedit_menu", cm_textedit_menu_str, 100, "Cut\nCopy\nPaste\n--\nDate\nTime\nCoords") \
    X("misc", "cm_quickbar_menu", cm_quickbar_menu_str, 150, "Enable Quickbar Menu\n--\nRelocatable Window\nMoveable Window\nRotate Window\n--\nReset Position") \
    X("misc", "cm_hud_menu", cm_hud_menu_str, 270, "Show Stats\nShow Stats Bars\nShow Knowledge Bar\nShow Timer\nShow Digital Clock\nShow Analogue Clock\nShow Seconds\nShow FPS\nShow Indicators\nEnable Quickbar Menu\n--\nShow Minimap\nShow Ranging Stats\n--\nEnable Sound Effects\nEnable Music\n--\nCopy Location") \
    X("misc", "cm_banner_menu", cm_banner_menu_str, 300, "Show Names\nShow Health Bars\nShow Health Numbers\nShow Ether Bar\nShow Ether Numbers\nShow Food Bar\nShow Food Numbers\nEnable Instance Mode\nShow Speech Bubbles\nEnable Banner Background\nSit Lock\nRanging Lock\n--\nDisable This Menu") \
    X("misc", "cm_title_menu", cm_title_menu_str, 150, "Hide Windows\nOpaque Background\nWindows On Top\nDisable Scaling Controls\n--\nDefault Window Position\n") \
    X("misc", "cm_title_help", cm_title_help_str, 50, "Right-click for window menu") \
    X("misc", "cm_items_menu", cm_items_menu_str, 190, "--\nUse Small Window\nManual Window Size\nItem Window On Drop\nAllow Equipment Swap\nAlt/Ctrl-click With Any Cursor\nButtons On Left\nEquipment Grid On Left\n--\nOpen Storage (View Only)") \
    X("misc", "cm_storage_menu", cm_storage_menu_str, 110, "--\nPrint Items To Console\nSort Categories Alphabetically\nSort Items Alphabetically\nDisable item filter\n") \
    X("misc", "cm_astro_menu", cm_astro_menu_str, 80, "--\nPrint Details To Console\nAlways Print Details To Console") \
    X("misc", "cm_ranging_menu", cm_ranging_menu_str, 50, "--\nPrint To Console") \
    X("misc", "cm_dialog_options", cm_dialog_options_str, 80, "Auto close storage dialogue\nAuto select storage option in dialogue") \
    X("misc", "cm_dialog_menu", cm_dialog_menu_str, 60, "--\nEnable Keypresses\nKeypresses Anywhere") \
    X("misc", "cm_url_menu", cm_url_menu_str, 150, "Open\nFind In Console\nMark Visited\nMark Unvisited\n--\nDelete\n--\nDelete All") \
    X("misc", "cm_counters_menu", cm_counters_menu_str, 160, "Delete Entry\n--\nReset Session Total\n--\nEnable Floating Messages For Category\n--\nPrint Category\nPrint All Categories\nPrint Just Session Information") \
    X("misc", "cm_help_options", cm_help_options_str, 50, "Right-click for options.") \
    X("misc", "cm_npcname_menu", cm_npcname_menu_str, 60, "Copy NPC Name\nSet Map Mark\nWrite text to console") \
    X("misc", "cm_dialog_copy_menu", cm_dialog_copy_menu_str, 50, "Exclude Responses\nRemove Newlines") \
    X("misc", "cm_minimap_menu", cm_minimap_menu_str, 60, "--\nRotate Minimap\nPin Minimap\nOpen On Start") \
    X("misc", "cm_user_menu", cm_user_menu_str, 200, "--\nMovable Window\nLock In Standard Position\nChange Standard Position\nBackground On\nBorder On\nSmall Font\nStandard Menus\n--\nShow Commands\n--\nReload Menus\nDisable Menus") \
    X("misc", "cm_item_list_selected", cm_item_list_selected_str, 40, "Edit quantity\n--\nDelete") \
    X("misc", "cm_item_list_names", cm_item_list_names_str, 200, "Create new list\nRename active list\n--\nUpdate active list\n--\nDelete active list\n--\nDisable find list\n--\nReload from file\n--\nUse lists just for this character") \
    X("misc", "cm_stats_bar_base", cm_stats_bar_base_str, 70, "--\nAdd Bar\nRemove Bar\nClick Lock") \
    X("misc", "cm_recipe_menu", cm_recipe_menu_str, 100, "Add additional recipe row\nClear selected recipe\nDelete selected recipe\nSort recipes by name") \
    X("misc", "cm_manuwin_menu", cm_manuwin_menu_str, 50, "\n--\nDisable key presses for window") \
    X("misc", "cm_encycl_base", cm_encycl_base_str, 150, "Encyclopedia Index\nSearch Encyclopedia Titles\nRepeat Last Search\nBookmark This Page\nUnbookmark This Page\nClear Bookmarks") \
    X("misc", "cm_options_default", cm_options_default_str, 50, "Set to default value") \
    X("misc", "cm_options_initial", cm_options_initial_str, 50, "Set to initial value") \
    X("misc", "cm_options_per_character", cm_options_per_character_str, 50, "Manage value just for this character") \
    X("misc", "um_invalid_command", um_invalid_command_str, 50, "Invalid command text") \
    X("misc", "um_invalid_line", um_invalid_line_str, 50, "<Error: invalid line>") \
    X("misc", "um_no_menus", um_no_menus_str, 50, "No User Menus") \
    X("misc", "um_window_title", um_window_title_str, 50, "User Menus") \
    X("misc", "cm_questlog_menu", cm_questlog_menu_str, 400, "Show all quests & entries\nOpen quest list window\nOpen NPC list window\nSelect NPCs, starting with none...\nShow just this NPC\nShow just this quest\n--\nCopy entry\nCopy all entries\nFind text...\nAdd entry...\n--\nSelect entry\nUnselect entry\nSelect all entries\nUnselect all entires\nShow only selected entries\n--\nDelete entry\nUndelete entry\n--\nDelete duplicates entries\n--\nSave changes") \
    X("misc", "cm_questlist_menu", cm_questlist_menu_str, 150, "Quest completed\nAdd selected entries to quest\n--\nHide completed quests\nDo not always open window\nStart window left of entries\n") \
    X("misc", "questlog_find_prompt", questlog_find_prompt_str, 30, "Text to Find") \
    X("misc", "questlog_add_npc_prompt", questlog_add_npc_prompt_str, 20, "NPC name") \
    X("misc", "questlog_add_text_prompt", questlog_add_text_prompt_str, 20, "Entry text") \
    X("misc", "questlog_npc_filter_title", questlog_npc_filter_title_str, 20, "NPC list") \
    X("misc", "questlist_filter_title", questlist_filter_title_str, 20, "Quest List") \
    X("misc", "questlist_showall", questlist_showall_str, 20, "Show all quests") \
    X("misc", "questlog_cm_help", questlog_cm_help_str, 50, "Right-click for command menu") \
    X("misc", "questlog_deldupe_start", questlog_deldupe_start_str, 50, "Deleting duplicate quest log entries...") \
    X("misc", "questlog_deldupe_end", questlog_deldupe_end_str, 75, "...unique entries: %d, deleted duplicates: %d.") \
    X("misc", "questlog_deleted", questlog_deleted_str, 20, "(Deleted)") \
    X("misc", "item_list_use_help", item_list_use_help_str, 40, "Use quantity - right-click") \
    X("misc", "item_list_pickup_help", item_list_pickup_help_str, 40, "Pick up - left-click") \
    X("misc", "item_list_edit_help", item_list_edit_help_str, 40, "Edit menu - ctrl+right-click") \
    X("misc", "item_list_add_help", item_list_add_help_str, 40, "Add to list - ctrl+left-click") \
    X("misc", "item_list_drag_help", item_list_drag_help_str, 40, "Add to list - drag from inv/sto") \
    X("misc", "item_list_create_help", item_list_create_help_str, 40, "Create new list") \
    X("misc", "item_list_find", item_list_find_str, 20, "Find: ") \
    X("misc", "item_list_find_help", item_list_find_help_str, 40, "Find list - type text") \
    X("misc", "item_list_find_help_disabled", item_list_find_help_disabled_str, 40, "Find list - (disabled)") \
    X("misc", "no_attack", no_attack_str, 50, "No Attack") \
    X("misc", "attack_my_opponent", attack_my_opponent_str, 50, "Attack my opponent") \
    X("misc", "do_not_attack_my_opponent", do_not_attack_my_opponent_str, 50, "Do not attack my opponent") \
    X("misc", "attack_only_summoned", attack_only_summoned_str, 50, "Attack only summoned") \
    X("misc", "do_not_attack_summoned", do_not_attack_summoned_str, 50, "Do not attack summoned") \
    X("misc", "attack_at_will", attack_at_will_str, 50, "Attack at will") \
    X("misc", "summon_attack_set_mode", summon_attack_set_mode_str, 50, "Setting summoning attack mode to:") \
    X("misc", "summon_attack_help", summon_attack_help_str, 50, "Specify summoning attack mode option:") \
    X("new", "skin", skin_str, 15, "Skin") \
    X("new", "hair", hair_str, 15, "Hair") \
    X("new", "eyes", eyes_str, 15, "Eyes") \
    X("new", "shirt", shirt_str, 15, "Shirt") \
    X("new", "pants", pants_str, 15, "Pants") \
    X("new", "boots", boots_str, 15, "Boots") \
    X("new", "head", head_str, 15, "Head") \
    X("new", "gender", gender_str, 15, "Gender") \
    X("new", "male", male_str, 15, "Male") \
    X("new", "female", female_str, 15, "Female") \
    X("new", "race", race_str, 15, "Race") \
    X("new", "human", human_str, 15, "Human") \
    X("new", "elf", elf_str, 15, "Elf") \
    X("new", "dwarf", dwarf_str, 15, "Dwarf") \
    X("new", "gnome", gnome_str, 15, "Gnome") \
    X("new", "grolak", grolak_str, 15, "Grolak") \
    X("new", "vesperi", vesperi_str, 15, "Vesperi") \
    X("new", "confirm", confirm_password, 30, "Confirm:") \
    X("new", "userlen", error_username_length, 50, "Username MUST be at least 3 characters long!") \
    X("new", "passlen", error_password_length, 50, "The password MUST be at least 4 characters long!") \
    X("new", "passnomatch", error_pass_no_match, 30, "Passwords don't match!") \
    X("new", "passwordbad", error_bad_pass, 30, "Bad password!") \
    X("new", "passmatch", passwords_match, 30, "Passwords are matching!") \
    X("new", "appearance", remember_change_appearance, 200, "Remember: once your character is created, you cannot change its appearance.") \
    X("new", "appearance_box", appearance_str, 15, "Appearance") \
    X("new", "max_digits", error_max_digits, 100, "You can only have 2 digits in your name!") \
    X("new", "max_length", error_length, 100, "Names and passwords can max be 15 characters long") \
    X("new", "illegal_char", error_illegal_character, 100, "You have typed an illegal character!") \
    X("new", "p2p_race", p2p_race, 100, "You have to pay to create a char with this race") \
    X("new", "char_help", char_help, 200, "To customize your character and select name/password, press the buttons at the bottom.") \
    X("new", "confirmcreate", error_confirm_create_char, 100, "Click done again to create a character with that name and appearance.") \
    X("new", "newcharwarning", newchar_warning, 50, "Character creation screen") \
    X("new", "newcharcusthelp", newchar_cust_help, 100, "Click the eye icon below to customize your character.") \
    X("new", "newcharcredhelp", newchar_cred_help, 100, "When ready, click \"Done\" to choose your character name and password.") \
    X("new", "newchardonehelp", newchar_done_help, 100, "When ready, click \"Done\" to create your character and enter the game.") \
    X("new", "wrongpass", invalid_pass, 30, "Invalid password!") \
    X("new", "showpass", show_password, 30, "Show password") \
    X("new", "remember_details", remember_details_str, 30, "Remember details") \
    X("new", "hidepass", hide_password, 30, "Hide password") \
    X("new", "done", char_done, 15, "Done") \
    X("new", "back", char_back, 15, "Back") \
    X("new", "a_human", about_human, 30, "About Human") \
    X("new", "a_elf", about_elves, 30, "About Elves") \
    X("new", "a_dwarf", about_dwarfs, 30, "About Dwarfs") \
    X("new", "a_gnome", about_gnomes, 30, "About Gnomes") \
    X("new", "a_grolak", about_grolaks, 30, "About Grolaks") \
    X("new", "a_vesperi", about_vesperi, 30, "About Vesperi") \
    X("new", "zoom_in_out", zoom_in_out, 200, "To zoom in/out: Middle mouse wheel or Page Up/Down") \
    X("new", "rotate_camera", rotate_camera, 200, "To rotate the camera: Middle mouse button or arrow keys") \
    X("tooltips", "walk", tt_walk, 30, "Walk") \
    X("tooltips", "sit", tt_sit, 30, "Sit down") \
    X("tooltips", "stand", tt_stand, 30, "Stand up") \
    X("tooltips", "look", tt_look, 30, "Look at") \
    X("tooltips", "use", tt_use, 30, "Use") \
    X("tooltips", "use_witem", tt_use_witem, 30, "Use with") \
    X("tooltips", "trade", tt_trade, 30, "Trade") \
    X("tooltips", "attack", tt_attack, 30, "Attack") \
    X("tooltips", "chat", tt_chat, 30, "View Chat") \
    X("tooltips", "invent", tt_inventory, 30, "View inventory") \
    X("tooltips", "spell", tt_spell, 30, "View spell window") \
    X("tooltips", "manu", tt_manufacture, 30, "View manufacture window") \
    X("tooltips", "stats", tt_stats, 30, "View stats") \
    X("tooltips", "know", tt_knowledge, 30, "View knowledge window") \
    X("tooltips", "ency", tt_encyclopedia, 30, "View encyclopedia window") \
    X("tooltips", "quest", tt_questlog, 30, "View questlog") \
    X("tooltips", "map", tt_mapwin, 30, "View map") \
    X("tooltips", "console", tt_console, 30, "View console") \
    X("tooltips", "buddy", tt_buddy, 30, "View buddy") \
    X("tooltips", "opts", tt_options, 30, "View options") \
    X("tooltips", "help", tt_help, 30, "View help") \
    X("tooltips", "invasion", tt_invasion, 30, "View invasion window") \
    X("tooltips", "customize", tt_customize, 60, "Customize your character") \
    X("tooltips", "name_pass", tt_name, 60, "Choose name and password") \
    X("tooltips", "info", tt_info, 30, "View notepad/URL window") \
    X("tooltips", "emotewin", tt_emotewin, 30, "View Emote window") \
    X("tooltips", "range", tt_rangewin, 30, "View Ranging window") \
    X("tooltips", "minimap", tt_minimap, 30, "View Minimap window") \
    X("buddy", "name", buddy_name_str, 20, "Name:") \
    X("buddy", "name_desc", buddy_long_name_str, 100, "The name of your buddy") \
    X("buddy", "color", buddy_type_str, 20, "Color:") \
    X("buddy", "color_desc", buddy_long_type_str, 100, "The color you want your buddy to appear in the list") \
    X("buddy", "add", buddy_add_str, 30, "Add buddy") \
    X("buddy", "change", buddy_change_str, 30, "Change buddy") \
    X("buddy", "accept", buddy_accept_str, 30, "Accept buddy") \
    X("buddy", "yes", yes_str, 10, "Yes") \
    X("buddy", "no", no_str, 10, "No") \
    X("buddy", "delete", buddy_delete_str, 20, "Delete buddy") \
    X("buddy", "delete_desc", buddy_long_delete_str, 100, "Check this to delete the buddy from the list") \
    X("buddy", "request_dialog", buddy_wants_to_add_str, 150, "%s wants to add you to his/her buddy list. Do you wish to allow it?") \
    X("buddy", "add_to_list", buddy_add_to_list_str, 180, "Add to my buddy list") \
    X("buddy", "logon", buddy_logon_str, 30, "%.*s has logged on.") \
    X("buddy", "online", buddy_online_str, 30, "%.*s is online.") \
    X("buddy", "logoff", buddy_logoff_str, 30, "%.*s has logged off.") \
    X("buddy", "white", buddy_white_str, 10, "White") \
    X("buddy", "red", buddy_red_str, 10, "Red") \
    X("buddy", "green", buddy_green_str, 10, "Green") \
    X("buddy", "blue", buddy_blue_str, 10, "Blue") \
    X("buddy", "yellow", buddy_yellow_str, 10, "Yellow") \
    X("buddy", "request", buddy_request_str, 10, "Requests")

// "titles.xml": X(group, id, array, size, English default)
#define QD_TITLES_STRINGS(X) \
    X("titles", "w_note", win_notepad, 20, "Notepad") \
    X("titles", "w_prompt", win_prompt, 10, "Prompt") \
    X("titles", "w_stats", win_statistics, 20, "Statistics") \
    X("titles", "w_sigils", win_sigils, 10, "Sigils") \
    X("titles", "w_inv", win_inventory, 15, "Inventory") \
    X("titles", "w_help", win_help, 10, "Help") \
    X("titles", "w_buddy", win_buddy, 10, "Buddy") \
    X("titles", "w_config", win_configuration, 20, "Options") \
    X("titles", "w_manu", win_manufacture, 20, "Manufacture") \
    X("titles", "w_astro", win_astrology, 20, "Astrology") \
    X("titles", "w_principal", win_principal, 20, "Quenvar Dovri") \
    X("titles", "w_storage", win_storage, 10, "Storage") \
    X("titles", "w_storage_vo", win_storage_vo, 15, " (view only)") \
    X("titles", "w_trade", win_trade, 10, "Trade") \
    X("titles", "w_rules", win_rules, 10, "Rules") \
    X("titles", "w_bag", win_bag, 5, "Bag") \
    X("titles", "w_design", win_design, 25, "Design your character") \
    X("titles", "w_name_pass", win_name_pass, 30, "Choose name and password") \
    X("titles", "w_newchar", win_newchar, 20, "New Character") \
    X("titles", "w_minimap", win_minimap, 20, "Minimap") \
    X("titles", "tab_control", ttab_controls, 10, "Controls") \
    X("titles", "tab_audio", ttab_audio, 10, "Audio") \
    X("titles", "tab_hud", ttab_hud, 5, "HUD") \
    X("titles", "tab_server", ttab_server, 10, "Server") \
    X("titles", "tab_chat", ttab_chat, 10, "Chat") \
    X("titles", "tab_video", ttab_video, 10, "Video") \
    X("titles", "tab_gfx", ttab_gfx, 10, "GFX") \
    X("titles", "tab_camera", ttab_camera, 15, "Camera") \
    X("titles", "tab_troubleshoot", ttab_troubleshoot, 15, "Troubleshoot") \
    X("titles", "tab_font", ttab_font, 10, "Font") \
    X("titles", "t_help", tab_help, 10, "Help") \
    X("titles", "t_ency", tab_encyclopedia, 20, "Encyclopedia") \
    X("titles", "t_skills", tab_skills, 20, "Skills") \
    X("titles", "t_rules", tab_rules, 20, "Rules") \
    X("titles", "t_stats", tab_statistics, 20, "Statistics") \
    X("titles", "t_know", tab_knowledge, 20, "Knowledge") \
    X("titles", "t_qlog", tab_questlog, 20, "Quest log") \
    X("titles", "t_kills", tab_counters, 20, "Counters") \
    X("titles", "t_session", tab_session, 20, "Session") \
    X("titles", "t_main", tab_main, 20, "Main") \
    X("titles", "b_okay", button_okay, 10, "Okay") \
    X("titles", "b_cancel", button_cancel, 10, "Cancel") \
    X("titles", "b_new_cat", button_new_category, 30, "New Category") \
    X("titles", "b_rm_cat", button_remove_category, 30, "Remove Category") \
    X("titles", "b_save", button_save_notes, 30, "Save Notes") \
    X("titles", "l_nname", label_note_name, 20, "Note name") \
    X("titles", "l_cursor_coords", label_cursor_coords, 17, "Cursor position") \
    X("titles", "l_mark_filter", label_mark_filter, 13, "Mark filter") \
    X("titles", "game_version", game_version_str, 60, "Quenvar Dovri Version %d.%d.%d%s") \
    X("titles", "game_version_prefix", game_version_prefix_str, 60, "Quenvar Dovri Version") \
    X("titles", "b_send", button_send, 10, "Send") \
    X("titles", "item_list_name", item_list_name_str, 30, "Enter list name") \
    X("titles", "item_list_rename", item_list_rename_str, 30, "Enter new name") \
    X("titles", "item_list_preview", item_list_preview_title, 30, "Item lists") \
    X("titles", "item_list_quantity", item_list_quantity_str, 20, "Quantity")

// "spells.xml", group "sigils": X(id, array, English name); the descriptions start empty.
#define QD_SIGIL_STRINGS(X) \
    X("change", sig_change, "Change") \
    X("restore", sig_restore, "Restore") \
    X("space", sig_space, "Space") \
    X("increase", sig_increase, "Increase") \
    X("decrease", sig_decrease, "Decrease") \
    X("temporary", sig_temp, "Temporary") \
    X("permanent", sig_perm, "Permanent") \
    X("move", sig_move, "Move") \
    X("local", sig_local, "Local") \
    X("global", sig_global, "Global") \
    X("fire", sig_fire, "Fire") \
    X("water", sig_water, "Water") \
    X("air", sig_air, "Air") \
    X("earth", sig_earth, "Earth") \
    X("spirit", sig_spirit, "Spirit") \
    X("matter", sig_matter, "Matter") \
    X("energy", sig_energy, "Energy") \
    X("magic", sig_magic, "Magic") \
    X("destroy", sig_destroy, "Destroy") \
    X("create", sig_create, "Create") \
    X("knowledge", sig_knowledge, "Knowledge") \
    X("protection", sig_protection, "Protection") \
    X("remove", sig_remove, "Remove") \
    X("health", sig_health, "Health") \
    X("life", sig_life, "Life") \
    X("death", sig_death, "Death")

// "stats.xml": X(group, id, field of attributes, English name, English short name)
#define QD_STAT_STRINGS(X) \
    X("base", "phy", phy, "Physique", "phy") \
    X("base", "coo", coo, "Coordination", "coo") \
    X("base", "rea", rea, "Reasoning", "rea") \
    X("base", "will", will, "Will", "wil") \
    X("base", "inst", inst, "Instinct", "ins") \
    X("base", "vit", vit, "Vitality", "vit") \
    X("cross", "might", might, "Might", "mig") \
    X("cross", "matter", matter, "Matter", "mat") \
    X("cross", "tough", tough, "Toughness", "tou") \
    X("cross", "charm", charm, "Charm", "cha") \
    X("cross", "react", react, "Reaction", "reac") \
    X("cross", "perc", perc, "Perception", "per") \
    X("cross", "rat", rat, "Rationality", "rat") \
    X("cross", "dext", dext, "Dexterity", "dex") \
    X("cross", "eth", eth, "Ethereality", "eth") \
    X("misc", "material", material, "Material Points", "matp") \
    X("misc", "ethereal", ethereal, "Ethereal Points", "ethp") \
    X("misc", "carry", carry, "Carry capacity", "Load") \
    X("misc", "food", food, "Food level", "food") \
    X("misc", "action", action, "Action Points", "actp") \
    X("nexus", "human", human, "Human", "hum") \
    X("nexus", "animal", animal, "Animal", "ani") \
    X("nexus", "vegetal", vegetal, "Vegetal", "veg") \
    X("nexus", "inorganic", inorganic, "Inorganic", "ino") \
    X("nexus", "artificial", artificial, "Artificial", "art") \
    X("nexus", "magic", magic_nexus, "Magic", "magn") \
    X("skills", "attack", attack, "Attack", "att") \
    X("skills", "defense", defense, "Defense", "def") \
    X("skills", "harvest", harvest, "Harvest", "har") \
    X("skills", "alch", alch, "Alchemy", "alc") \
    X("skills", "magic", magic_skill, "Magic", "mag") \
    X("skills", "potion", potion, "Potion", "pot") \
    X("skills", "summon", summon, "Summoning", "sum") \
    X("skills", "manu", manu, "Manufacturing", "man") \
    X("skills", "crafting", crafting, "Crafting", "cra") \
    X("skills", "engineering", engineering, "Engineering", "eng") \
    X("skills", "tailoring", tailoring, "Tailoring", "tai") \
    X("skills", "ranging", ranging, "Ranging", "ran") \
    X("skills", "overall", overall, "Overall", "oa")

// Turns one row of a string list into a declaration and drops the group, id and text: X("load",
// "file", cant_open_file, 30, ...) becomes extern char cant_open_file[30]. The size is part of the
// type, so sizeof gives 30 in every includer, and the definition must use the same number. It
// counts the null: char_cmd_str has size 2, so its translation can be one byte long, and
// sto_all_str has size 8, which "Sto All" fills exactly. All lists share the global namespace, so
// array names must be unique across them, not just within a group. The semicolon sits in the macro
// because rows have none.
#define QD_DECLARE_TRANSLATABLE(group, id, array, size, text) extern char array[size];
// Passing the same macro as X and CORE declares both kinds of row alike; the difference matters to
// code that defines the arrays. The CORE rows are cant_open_file, reg_error_str, cache_items_str
// and cache_size_str. A new row in one of these four lists is declared here without further edits.
// Each row but the last of a list must end in a backslash, and a // comment inside a list would
// swallow the rows after it, because lines are joined before comments are removed. QD_STAT_STRINGS
// is not expanded here, since its rows name fields of attributes and not arrays.
QD_ERRORS_STRINGS(QD_DECLARE_TRANSLATABLE, QD_DECLARE_TRANSLATABLE)
QD_CONSOLE_STRINGS(QD_DECLARE_TRANSLATABLE)
QD_HELP_STRINGS(QD_DECLARE_TRANSLATABLE, QD_DECLARE_TRANSLATABLE)
QD_TITLES_STRINGS(QD_DECLARE_TRANSLATABLE)
#undef QD_DECLARE_TRANSLATABLE

#define QD_DECLARE_SIGIL(id, array, name) extern dichar array;
QD_SIGIL_STRINGS(QD_DECLARE_SIGIL)
#undef QD_DECLARE_SIGIL

constexpr size_t TOTALXP_STR_SIZE = 20;
// A single text outside the lists: QD_STAT_STRINGS has no group "extra", and this entry is one
// plain string without a short name, so it does not fit a stat_names row. The 20 bytes include the
// null, which leaves 19 for the text. The named constant lets the declaration, the definition and
// the size given at registration share one number; if they differed, a long translation could be
// cut too early or written past the end. As a namespace-scope constexpr it has internal linkage,
// so defining it in a header causes no duplicate symbols.
extern char totalxp_str[TOTALXP_STR_SIZE];  // "stats.xml", group "extra", id "totalxp"
