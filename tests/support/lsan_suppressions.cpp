// Blocks that the system's GL, X and D-Bus libraries keep for the life of the process are not ours:
// LeakSanitizer reads this list in every test binary of the sanitizer build.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libGLX_mesa\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n";
}
