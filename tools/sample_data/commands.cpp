// The user menus and the invasion tool's files: ".menu" files in the data folder (the standard menus every
// player gets with "Standard Menus" on), and an "invasion_lists" folder with two command lists and the maps
// and monsters values lists, which a player copies into the per-user folder (the tests do).
#include "sample_data.h"

SAMPLE_DATA_PART(commands)
{
    // Each line is "shown text || command || command"; "<...>" asks the player for a value; "||" alone is
    // a separator.
    out.text("greetings.menu", "Greetings\n"
                               "## the standard menus of the sample data\n"
                               "Say hello twice||hello from the menu||hello again\n"
                               "Whisper||/<player name> <what to say>\n"
                               "||\n"
                               "Who is on||#who\n");
    out.text("tools.menu", "Tools\r\n"
                           "Date and time||#date||#time\r\n"
                           "\r\n"
                           "Broken line without commands\r\n");

    out.text("invasion_lists/Goblin raid.txt", "Goblin raid\n"
                                               "The goblins come from the north shore.\n"
                                               "#invasion 20 30 1 goblin 5\n"
                                               "#invasion 22 30 1 goblin 5\n"
                                               "#invasion_cap 25 32 1 goblin_chief 1 20\n");
    out.text("invasion_lists/Troll night.txt", "Troll night\n"
                                               "#invasion 40 40 2 troll 3\n"
                                               "#invasion 999 40 2 troll 3\n"
                                               "#invasion_cap 41 41 2 troll 2 180\n");
    out.text("invasion_lists/maps.list", "# map number || name\n"
                                         "Sample island||1\n"
                                         "The test caves||2\n"
                                         "an error line without a separator\n"
                                         "||no name\n");
    out.text("invasion_lists/monsters.list", "# monster name as the server takes it\n"
                                             "Goblin||goblin\n"
                                             "Goblin chief||goblin_chief\n"
                                             "Cave troll||troll\n"
                                             "Ancient oversized dragonkin||ancient_oversized_dragonkin\n"
                                             "nothing after the separator||\n");
}
