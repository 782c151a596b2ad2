// The level list, loading and the end of a level.
#pragma once

// The work of a timer message in STATE_LEVEL_END.
void Level_End();
