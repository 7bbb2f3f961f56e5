// actors/gpu_skinning.h: actors skinned on the graphics card by our ARB vertex programs: the programs, each
// actor type's hardware model and GL buffers, each actor's model with the bone matrices of the hardware
// meshes it wears, its bounding box, and the drawing of one actor on that path.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

class CalCoreModel;
class CalModel;
struct actor;
struct actor_def;

constexpr int NUM_VERTEX_PROGRAMS = 5;
constexpr int MIN_BONES_PER_MESH = 17;
// Bone indices reach the programs as one unsigned byte each.
constexpr int MAX_BONES_PER_MESH_INDEX = 256;
constexpr int SHIELD_BONE = 21;   // fixed bone ids of every actor skeleton
constexpr int WEAPON_BONE = 26;
constexpr int HARDWARE_VERTEX_SIZE = 40;

extern int use_animation_program;   // option: 1 while actors are skinned on the card
extern int max_bones_per_mesh;
extern uint32_t vertex_program_ids[NUM_VERTEX_PROGRAMS];
extern bool use_normals;
extern int last_actor_type;

// The bone matrices of one hardware mesh an actor wears: three rows of four floats per bone.
struct HardwareMeshData {
    int mesh_id;
    int bone_rows;                 // rows that `transforms` has room for
    std::vector<float> transforms;
};
using hardware_mesh_map = std::map<int, HardwareMeshData>;

// The bone limit that cards with these vertex-program limits allow; below MIN_BONES_PER_MESH the programs
// are not used.
int bones_per_mesh_for_limits(int program_parameters, int local_parameters);

// 1 when the GL's limits allow the programs: they are then compiled by the first
// build_pending_vertex_programs, which the actor draws call first.
int prepare_vertex_programs();
// Compiles prepared programs; 1 when they are in use. A program that fails turns the option off, the actor
// is then drawn by the CPU.
int build_pending_vertex_programs();
int load_vertex_programs();                    // prepares and builds at once: 1 when all five loaded
uint32_t load_vertex_program(const char *file_name);   // 0 on failure
void unload_vertex_programs();
void set_actor_animation_program(unsigned int pass, int ghost);
void disable_actor_animation_program();

void build_buffers(actor_def *def);
void clear_buffers(actor_def *def);

// A model of the core model with an empty map of hardware meshes as user data; nullptr for a core model
// without skeleton, which cal3d cannot make a model of.
CalModel *model_new(CalCoreModel *core_model);
// model_new for an actor of the type; the type's buffers are built first when they are due (read since
// the last build) and GPU skinning is on, so that the meshes the model attaches find the hardware model.
CalModel *model_new_of_type(actor_def *def);
void model_delete(CalModel *model);
hardware_mesh_map *model_hardware_meshes(CalModel *model);
void model_attach_mesh(actor *a, int mesh_id);
void model_detach_mesh(actor *a, int mesh_id);
void set_transformation_buffers(actor *a);
void build_actor_bounding_box(actor *a);
void cal_render_actor_shader(actor *a, int lighting, int textured, int glow);
