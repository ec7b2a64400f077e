#pragma once
// Only render's own sources may include this.
