#include "engine/core/CoreTypes.h"

namespace engine {

void RegisterCoreTypes() {}

}  // namespace engine
