// Text services of the runtime: printing to the host's standard output,
// bounded formatting, and widening into a caller's buffer.
#include <cstdarg>
#include <cstdio>

#include "host_toolkit/toolkit.h"

extern "C" {

int toolkit_print(const char* format, ...) {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
  return written;
}

int toolkit_format(char* buffer, size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0 || format == nullptr) return -1;
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (length < 0) buffer[0] = '\0';
  return length;
}

wchar_t* toolkit_to_wide(wchar_t* buffer, const char* text, size_t size) {
  if (buffer == nullptr || text == nullptr || size == 0) return nullptr;
  size_t i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  buffer[i] = L'\0';
  return buffer;
}

}  // extern "C"
