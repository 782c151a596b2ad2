// Object logic.
#pragma once

void Objects_Update();
