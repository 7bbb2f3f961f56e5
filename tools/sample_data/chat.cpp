// The chat's data: the channel names of the English language folder, with every label and the numbered
// channels that the local server's sample channels use.
#include "sample_data.h"

// Writes a single fixed XML text. Labels are numbered from 0 to 10 without gaps, while the
// channels carry their own numbers and skip 2, so a channel's number is not its position in the
// list.
SAMPLE_DATA_PART(chat)
{
    // A raw string keeps the quotes readable, but XML rules still hold inside it, so the ampersand
    // of the Newbie text is written as an entity. Label 0 has %d in both its name and its text as
    // the place for a number.
    out.text("languages/en/strings/channels.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<CHANNELS>
  <label index="0" name="Channel %d">Channel %d</label>
  <label index="1" name="Guild">Your guild's chat channel</label>
  <label index="2" name="All">Display chat in all channels</label>
  <label index="3" name="None">Messages not on any channel</label>
  <label index="4" name="Options">Select which channels to join</label>
  <label index="5" name="History">View all previous chat in all channels you have been on</label>
  <label index="6" name="Local">Chat in your local area</label>
  <label index="7" name="PMs">Private messages</label>
  <label index="8" name="GMs">Guild Messages</label>
  <label index="9" name="Server">Messages from the server</label>
  <label index="10" name="Mod">Mod chat</label>
  <channel number="1" name="Newbie">Newbie Q&amp;A about the game</channel>
  <channel number="3" name="Market">Trading, hiring, and price checks</channel>
  <channel number="4" name="QD Gen Chat">Chat about QD topics</channel>
  <channel number="5" name="Roleplay">Discussion about, and Roleplaying</channel>
  <channel number="6" name="Contests">Contest information and sometimes chat</channel>
</CHANNELS>
)");
}
