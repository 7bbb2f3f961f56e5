// core/misc.cpp: circles, and small text, file and memory utilities.
#include "core/misc.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/asc.h"
#include "core/qdloggingwrapper.h"

// Zero until the translations are registered at start-up, which gives them their English defaults.
char reg_error_str[REG_ERROR_STR_SIZE];
char cant_open_file[CANT_OPEN_FILE_SIZE];

namespace {

// Minus pi / 180: with y growing downwards, the minus sign makes rising angles run
// counter-clockwise, so 90 degrees is the top of the circle.
constexpr double degrees_to_radians_negated = -0.017453292;

} // namespace

// angle_to itself is left out: 0 to 360 by 90 gives four vertices. For x 10, y 20 and radius 5 the
// centre is (15, 25) and the vertex at angle 0 is (20, 25). A negative interval walks downwards
// from angle_from.
std::vector<circle_vertex> circle_vertices(int x, int y, int radius, int interval, int angle_from, int angle_to)
{
    std::vector<circle_vertex> vertices;
    if (radius == 0) {
        vertices.push_back({static_cast<float>(x), static_cast<float>(y)});
        return vertices;
    }
    // A step of zero would never reach angle_to.
    if (interval == 0)
        return vertices;
    const double cx = x + radius, cy = y + radius;
    for (long a = angle_from; interval > 0 ? a < angle_to : a > angle_to; a += interval) {
        const double angle = a * degrees_to_radians_negated;
        vertices.push_back({static_cast<float>(cx + radius * std::cos(angle)),
                            static_cast<float>(cy + radius * std::sin(angle))});
    }
    return vertices;
}

// Emits bare vertices, so the caller must have called glBegin and calls glEnd afterwards.
void draw_circle_ext(int x, int y, int radius, int interval, int angle_from, int angle_to)
{
    for (const circle_vertex &v : circle_vertices(x, y, radius, interval, angle_from, angle_to))
        glVertex2f(v.x, v.y);
}

void draw_circle(int x, int y, int radius, int interval)
{
    draw_circle_ext(x, y, radius, interval, 0, 360);
}

// Compares count characters without regard to case; 0 means a match. A negative offset counts from
// the end: length 10 and offset -3 start at 7. Since -1 can also come from the comparison, it
// doesn't tell a bad range from a different text.
int substrtest(const char *text, int length, int offset, const char *word, int count)
{
    if (!text || !word || count < 0)
        return -1;
    if (offset < 0) {
        offset += length;
        if (offset < 0)
            return -1;
    }
    // Widened before adding, so that a large offset and count don't overflow int where long is
    // wider.
    if (static_cast<long>(length) < static_cast<long>(offset) + count)
        return -1;
    return strncasecmp(text + offset, word, static_cast<size_t>(count));
}

FILE *my_tmpfile()
{
    const char *folder = getenv("TMPDIR");
    if (!folder || !*folder)
        folder = "/tmp";
    std::string name = std::string(folder) + "/qdc_XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemp creates and opens the file in one step; unlinking it at once makes it vanish on close.
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return tmpfile();
    unlink(buffer.data());
    FILE *file = fdopen(fd, "w+b");
    // Only a successful fdopen hands the descriptor over to the FILE; otherwise it must be closed
    // here.
    if (!file)
        close(fd);
    return file;
}

FILE *my_fopen(const char *path, const char *mode)
{
    FILE *file = fopen(path, mode);
    if (!file)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, path, strerror(errno));
    return file;
}

int get_file_size(const char *path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    // The size is a signed 32-bit value; a larger file cannot be told truthfully.
    if (st.st_size > INT_MAX)
        return -1;
    return static_cast<int>(st.st_size);
}

// 1 for a file or a folder, 0 when nothing is there and -1 when that can't be told, such as for a
// folder that may not be searched. As -1 counts as true, compare the result with a number.
int file_exists(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return 1;
    if (errno == ENOENT)
        return 0;
    log_error(__FILE__, __LINE__, "Error when checking file or directory %s (error code %d)\n", path, errno);
    return -1;
}

// Tries the name with ".gz" added first, then the plain name; when reading, gzopen also takes
// files that aren't compressed. The logged errno belongs to the second attempt.
gzFile my_gzopen(const char *name, const char *mode)
{
    char compressed[1024];
    safe_snprintf(compressed, sizeof(compressed), "%s.gz", name);
    gzFile file = gzopen(compressed, mode);
    if (!file)
        file = gzopen(name, mode);
    if (!file)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
    return file;
}

void *malloc_aligned(size_t size, size_t alignment)
{
    void *block = malloc(size);
    log_debug_verbose(__FILE__, __LINE__, "size: %u, alignment: %u, memory: %p", static_cast<unsigned>(size),
                      static_cast<unsigned>(alignment), block);
    return block;
}

void free_aligned(void *block)
{
    log_debug_verbose(__FILE__, __LINE__, "memory: %p", block);
    free(block);
}

namespace {
inline bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}
} // namespace

// Works in two passes: the first ends each word inside text with a zero byte, the second copies
// the words without their quotes. A line such as say "big cat" gives 2 words, say and big cat.
// *vector is set only once all copies exist, so a failed allocation leaves nullptr and returns 0.
int makeargv(char *text, char ***vector)
{
    *vector = nullptr;
    if (!text)
        return 0;
    std::vector<char *> words;
    char *p = text;
    while (*p) {
        while (is_separator(*p))
            p++;
        if (!*p)
            break;
        if (static_cast<int>(words.size()) == makeargv_max_words) {
            log_warning(__FILE__, __LINE__, "Only the first %d words of a line are used", makeargv_max_words);
            break;
        }
        words.push_back(p);
        bool quoted = false;
        // A quote may open in mid-word, and one that is never closed runs the word to the end of
        // the text.
        while (*p && (quoted || !is_separator(*p))) {
            if (*p == '"')
                quoted = !quoted;
            p++;
        }
        // Steps over the separator only if there is one; at the end of the text p must stay on the
        // terminator.
        if (*p)
            *p++ = '\0';
    }
    if (words.empty())
        return 0;
    // The zeroed entries end the list at each moment, which lets freemakeargv clear a half-filled
    // one below.
    char **result = static_cast<char **>(calloc(words.size() + 1, sizeof(char *)));
    if (!result)
        return 0;
    for (size_t i = 0; i < words.size(); i++) {
        const size_t length = strlen(words[i]);
        char *copy = static_cast<char *>(malloc(length + 1));
        if (!copy) {
            freemakeargv(result);
            return 0;
        }
        size_t out = 0;
        for (size_t j = 0; j < length; j++)
            if (words[i][j] != '"')
                copy[out++] = words[i][j];
        copy[out] = '\0';
        result[i] = copy;
    }
    *vector = result;
    return static_cast<int>(words.size());
}

// Stops at the first nullptr entry, so it needs a list terminated as makeargv leaves it; nullptr
// itself, the result for no words, is accepted.
void freemakeargv(char **vector)
{
    if (!vector)
        return;
    for (char **word = vector; *word; word++)
        free(*word);
    free(vector);
}
