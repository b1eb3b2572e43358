#pragma once
// Whether this build can start worker threads. A page without cross-origin isolation
// has none, and there std::async(std::launch::async) neither runs nor throws: it
// waits for ever. Code with a worker thread decides here, at build time, how to do
// the work without one.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

}  // namespace engine
