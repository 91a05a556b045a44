// Built into each backend: fails to compile where a backend drifts from the
// classes the shared units are written against.
#include "platform/Conformance.h"
