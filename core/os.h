#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// What the worker threads need of the operating system. One file per system defines it:
// os_linux.cpp, os_windows.cpp, os_emscripten.cpp.
namespace os {

// Returns once `word` is no longer `old`; whoever changes it wakes the sleeper with WakeOne.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t old);
// Wakes one thread sleeping on `word`, if any.
void WakeOne(std::atomic<std::uint32_t>& word);

// The cores the process may use: its CPU affinity, as taskset, a container or Windows'
// start /affinity sets it, and on Linux no more than its CPU quota grants; in WebAssembly the
// cores the browser or node reports. At least 1.
std::size_t AvailableCores();

}  // namespace os
