// commands/command_queue.h: one line of player-written text ("Menu text || command || command") turned into
// console commands that run one after the other through the console's input parser, never closer together
// than the minimum gap, each after the player answered its prompts ("command <prompt>"). The user menus keep
// one queue for all their menus; each command icon of the HUD keeps its own. Main thread only.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "chat/notepad_popup.h"

// What a queue reads the time from and hands its commands to; the client's are SDL's tick counter and the
// console's parse_input. Tests put a clock and a recorder here.
struct command_queue_services {
    uint32_t (*get_ticks)();
    void (*run_text)(char *text, int len);
};
extern command_queue_services command_queue_io;

namespace CommandQueue {

class Queue;

class Command {
public:
    explicit Command(const std::string &text);

    // Runs the command with the answers to its prompts, each put where its prompt stood.
    void action(const std::vector<std::string> &answers) const;
    // Prints the command with its prompts in place, running nothing.
    void echo() const;
    // The text action would run.
    std::string joined(const std::vector<std::string> &answers) const;
    // The text echo prints: each prompt written back as "<prompt>".
    std::string shown() const;

    bool invalid = false;
    std::vector<std::string> texts;     // the literal pieces, in order, none empty
    std::vector<std::string> prompts;   // the prompts, in order, none empty

private:
    // Literal pieces and prompts in the order they stand in the text: a prompt that no literal piece of
    // its own precedes ("<name> says hi") still gets its answer at its own place.
    struct piece {
        bool prompt;
        std::string text;
    };
    std::vector<piece> pieces_;
};

class Line {
public:
    explicit Line(const std::string &text);
    // Appends a copy of each command, in order, to the back of the queue; nothing runs yet.
    void action(Queue &queue) const;

    std::string text;                // what a menu shows: "--" for a separator
    std::vector<Command> commands;   // in order
};

class Queue {
public:
    Queue();
    ~Queue();
    Queue(const Queue &) = delete;
    Queue &operator=(const Queue &) = delete;

    void add(const Command &command) { commands.push_back(command); }
    // One step: with show_only, echoes and drops every queued command; else, once the gap since the last
    // run has passed, runs the front command when its prompts are answered or asks the next prompt.
    void process(bool show_only);
    void cancel();   // drops every queued command and the answers
    void clear();    // cancel, and hide the prompt popup
    bool empty() const { return commands.empty(); }
    size_t size() const { return commands.size(); }
    const input_popup &prompt_popup() const { return popup; }

    static void set_wait_time_ms(unsigned int ms);
    static void input_handler(const char *text, void *queue);
    static void cancel_handler(void *queue);

    static constexpr uint32_t min_wait_time_ms = 500;
    static uint32_t wait_time_ms;   // the gap between two commands of one queue, for every queue

    std::deque<Command> commands;
    std::vector<std::string> answers;
    uint32_t last_run_time = 0;

private:
    input_popup popup;
};

} // namespace CommandQueue

void set_command_queue_wait_time_ms(unsigned int ms);
