#include "render/lights.h"

#include "net/connection.h"
#include "sky/skybox.h"
#include "sky/weather.h"

// TODO(render): the light tables, local lights, the sun's position within the minute and the shadow
// matrix. Until then the clock copies follow the server's and the sky is refreshed as it would be.

int game_minute = 0;
int game_second = 0;

void new_minute()
{
    if (!freeze_time) {
        game_minute = real_game_minute;
        game_second = 0;
    }
    skybox_update_positions();
    skybox_update_colors();
}

void new_second()
{
    if (!freeze_time)
        game_second = real_game_second;
    if (weather_get_intensity() > 0.0f)
        skybox_update_colors();
}
