// libzelvin.so is made of the renderer's archives, linked whole; this file
// only gives the target a source of its own.
