#pragma once
// The host core is one shared library, so each process has one set of its
// singletons however many plug-ins use it.
#define QUAREL_CORE_API __attribute__((visibility("default")))
