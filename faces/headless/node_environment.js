// A program without a face runs under node, and reads the host's environment as a native
// program does; Emscripten would give it a made-up one of its own.
Module["preRun"] = () => {
  if (typeof ENV == "object") Object.assign(ENV, process.env);
};
