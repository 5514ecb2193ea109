// Linked into the test binaries that start the embedded browser in their own process.

// Chromium, inside the browser library, frees some of its objects through a pointer whose static type has
// another size; the address sanitizer would stop the binary there, in code that is not ours.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

// Chromium also keeps objects of its own until the process ends, and the font cache it fills; the leak
// checker is told to leave allocations made inside the browser and font libraries.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore\nleak:libfontconfig\n";
}
