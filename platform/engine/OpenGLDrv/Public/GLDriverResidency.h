#pragma once
// Keeps the GL driver that Mesa loaded mapped until the process ends, in
// builds checked by LeakSanitizer: the driver keeps a few blocks of its own
// for the life of the process, and a leak report can name (and the checks'
// suppression can match) only a library that is still loaded at exit. Does
// nothing in other builds.
namespace OpenGLDrv
{
void KeepGLDriverLoadedForLeakChecks();
}
