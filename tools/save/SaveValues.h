#pragma once
// The save tool's typed values: the engine's codec, shared with scripted runs (engine/app/SaveValues.h).
#include "engine/app/SaveValues.h"

namespace savetool {

using engine::savevalues::Decode;
using engine::savevalues::Encode;
using engine::savevalues::Kind;
using engine::savevalues::KindNamed;
using engine::savevalues::ParseText;
using engine::savevalues::Show;
using engine::savevalues::TypeName;
using engine::savevalues::TypeNames;

}  // namespace savetool
