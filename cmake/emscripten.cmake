# Cross-builds for WebAssembly with Debian's Emscripten (package emscripten, 3.1.6): its own
# platform file, with the project's flags. The tick's four lanes on WebAssembly's SIMD, which
# every browser of the last years has (a module built with it does not load where it is
# missing), and threads for the worker pool, which need a page that is cross-origin isolated;
# -DBALLS_WASM_THREADS=OFF builds without them. The tests run under node, ctest's emulator.
set(BALLS_WASM_THREADS ON CACHE BOOL "Build for WebAssembly with threads (the worker pool)")

find_program(BALLS_NODE NAMES node nodejs REQUIRED)
# Emscripten 3.1.6 loads the module with fetch() where there is one, and node's (18 and later)
# reads no file: URLs.
set(CMAKE_CROSSCOMPILING_EMULATOR ${BALLS_NODE} --no-experimental-fetch)

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(balls_wasm_flags -msimd128)
if(BALLS_WASM_THREADS)
  list(APPEND balls_wasm_flags -pthread)
endif()
list(JOIN balls_wasm_flags " " balls_wasm_flags)
set(CMAKE_C_FLAGS_INIT "${balls_wasm_flags}")
set(CMAKE_CXX_FLAGS_INIT "${balls_wasm_flags}")
# The compiler's flags reach the linker too. Memory grows with the balls; that JavaScript
# reads shared memory a little slower where it may grow is all Emscripten's warning says. A
# thread the pool cannot start at once would wait for the browser's event loop, which the
# caller blocks: an error instead of a hang. A face's program sets the pool's size
# (-sPTHREAD_POOL_SIZE) for the threads it makes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth")
if(BALLS_WASM_THREADS)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -sPTHREAD_POOL_SIZE_STRICT=2")
endif()

# The linker runs node scripts that need Debian's node modules (node-acorn), which a node not
# from Debian does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env --modify NODE_PATH=path_list_append:/usr/share/nodejs)
