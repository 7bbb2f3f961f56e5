/*
 * Splits player-written lines into commands with prompts and runs them one at a time. A Line
 * copies its commands into a Queue, and repeated calls of process take them from the front, asking
 * for missing answers through the popup. The popup's handlers get the queue as their data pointer
 * and append to answers, which belong to the front command only and are emptied when it leaves.
 * Time and execution go through command_queue_io.
 */
#include "commands/command_queue.h"

#include <SDL.h>

#include "chat/chat.h"
#include "core/print_sink.h"
#include "options/translate.h"
#include "ui/qdwindows.h"

command_queue_services command_queue_io = {SDL_GetTicks, parse_input};

namespace {

void print_line(uint8_t colour, const std::string &text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()),
                    static_cast<int>(text.size()));
}

void print_invalid_command() { print_line(c_red1, um_invalid_command_str); }

} // namespace

namespace CommandQueue {

uint32_t Queue::wait_time_ms = 500;

// Cuts the text at its angle brackets: "give <who> gold" becomes the literal "give ", the prompt
// "who" and the literal " gold". An empty "<>" adds nothing.
Command::Command(const std::string &text)
{
    size_t position = 0;
    for (;;) {
        const size_t open = text.find('<', position);
        if (open == std::string::npos) {
            if (position < text.size())
                pieces_.push_back({false, text.substr(position)});
            break;
        }
        if (open > position)
            pieces_.push_back({false, text.substr(position, open - position)});
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos) {
            // An unclosed prompt: the whole text is kept so that the echo shows what was written.
            invalid = true;
            pieces_.assign(1, {false, text});
            break;
        }
        if (close > open + 1)
            pieces_.push_back({true, text.substr(open + 1, close - open - 1)});
        position = close + 1;
    }
    for (const piece &p : pieces_)
        (p.prompt ? prompts : texts).push_back(p.text);
    // Empty text, or nothing but "<>", leaves no pieces and can't be run.
    if (pieces_.empty())
        invalid = true;
}

// Puts the answers in place in order: "a <x> b" with "1" gives "a 1 b". A prompt without an answer
// adds nothing, and surplus answers are appended at the end.
std::string Command::joined(const std::vector<std::string> &answers) const
{
    std::string result;
    size_t next_answer = 0;
    for (const piece &p : pieces_) {
        if (!p.prompt)
            result += p.text;
        else if (next_answer < answers.size())
            result += answers[next_answer++];
        else
            ++next_answer;
    }
    for (; next_answer < answers.size(); ++next_answer)
        result += answers[next_answer];
    return result;
}

std::string Command::shown() const
{
    std::string result;
    for (const piece &p : pieces_)
        result += p.prompt ? "<" + p.text + ">" : p.text;
    return result;
}

void Command::action(const std::vector<std::string> &answers) const
{
    if (invalid) {
        print_invalid_command();
        return;
    }
    std::string text = joined(answers);
    // run_text takes a writable buffer, so it gets a copy; the terminator is present but not
    // counted in the length.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    command_queue_io.run_text(buffer.data(), static_cast<int>(text.size()));
}

void Command::echo() const
{
    print_line(c_grey1, shown());
    if (invalid)
        print_invalid_command();
}

// Splits at "||" and drops empty fields, keeping spaces: "Menu || sit" gives the text "Menu " and
// the command " sit". No fields makes a separator, and a single field is an invalid line because
// it has no command.
Line::Line(const std::string &line)
{
    std::vector<std::string> fields;
    size_t position = 0;
    for (;;) {
        const size_t separator = line.find("||", position);
        const size_t end = separator == std::string::npos ? line.size() : separator;
        if (end > position)
            fields.push_back(line.substr(position, end - position));
        if (separator == std::string::npos)
            break;
        position = separator + 2;
    }
    if (fields.empty()) {
        text = "--";
        return;
    }
    if (fields.size() == 1) {
        text = um_invalid_line_str;
        return;
    }
    text = fields.front();
    for (size_t i = 1; i < fields.size(); ++i)
        commands.emplace_back(fields[i]);
}

void Line::action(Queue &queue) const
{
    for (const Command &command : commands)
        queue.add(command);
}

Queue::Queue()
{
    init_ipu(&popup, -1, 160, 3, 30, cancel_handler, input_handler);
    // The popup keeps this queue's address for its handlers, so the queue must stay where it was
    // built.
    popup.data = this;
}

Queue::~Queue() { close_ipu(&popup); }

void Queue::process(bool show_only)
{
    if (show_only) {
        for (const Command &command : commands)
            command.echo();
        commands.clear();
        return;
    }
    if (commands.empty())
        return;
    // With a last run at 1000 and a gap of 500, a call at 1400 waits and one at 1500 goes on.
    const uint32_t now = command_queue_io.get_ticks();
    // Unsigned arithmetic: a counter that wrapped since the last run lets the step go on.
    if (now >= last_run_time && now - wait_time_ms < last_run_time)
        return;
    const Command &front = commands.front();
    if (answers.size() >= front.prompts.size()) {
        // Command and answers are moved out and the queue is brought up to date before running, so
        // a command that reaches back into this queue finds it consistent. The copy is needed
        // because pop_front destroys what front refers to.
        const Command running = front;
        const std::vector<std::string> given = std::move(answers);
        commands.pop_front();
        answers.clear();
        last_run_time = now;
        running.action(given);
        return;
    }
    // A prompt is already on screen; its answer is picked up by a later call.
    if (popup.popup_win >= 0 && get_show_window(popup.popup_win))
        return;
    // The number of answers so far is the index of the next prompt to ask.
    if (display_popup_win(&popup, front.prompts[answers.size()].c_str()) == 1)
        centre_popup_window(&popup);
}

void Queue::cancel()
{
    if (commands.empty())
        return;
    // Cancelling one prompt drops the commands behind it as well.
    commands.clear();
    answers.clear();
}

void Queue::clear()
{
    cancel();
    if (popup.popup_win >= 0)
        hide_window(popup.popup_win);
}

// Values below the minimum are raised to it: 200 becomes 500, while 800 stays.
void Queue::set_wait_time_ms(unsigned int ms) { wait_time_ms = ms < min_wait_time_ms ? min_wait_time_ms : ms; }

void Queue::input_handler(const char *text, void *queue)
{
    if (queue != nullptr && text != nullptr)
        static_cast<Queue *>(queue)->answers.emplace_back(text);
}

void Queue::cancel_handler(void *queue)
{
    if (queue != nullptr)
        static_cast<Queue *>(queue)->cancel();
}

} // namespace CommandQueue

void set_command_queue_wait_time_ms(unsigned int ms) { CommandQueue::Queue::set_wait_time_ms(ms); }
