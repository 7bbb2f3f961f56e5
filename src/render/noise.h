// render/noise.h: gradient lattice noise for the water ripples' 3D texture.
#pragma once
#include "core/signal.h"

#include <GL/gl.h>
#include <cstdint>
#include <vector>

// size^3 texels of `components` bytes, octaves summed from start_frequency; empty for a component
// count other than 1, 2 or 3, or for a size or frequency the tables cannot hold.
std::vector<uint8_t> generate_3d_noise(int size, int start_frequency, int components);

// Builds and uploads the 3D noise texture; 0 for an unsupported component count.
GLuint build_3d_noise_texture(int size, int start_frequency, int components);
// The driver could not take the noise texture: the water draws without ripples. The water subscribes.
extern quenvar_dovri::event_signal<> water_noise_failed;
