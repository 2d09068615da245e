#pragma once
// Process-wide game state. Screens never hold each other: they pass decisions through these.
// Nothing here is persisted; every process starts from the initial values.
#include "core/math.h"

// Display and layout
extern eng::Size WinSize;                // device frame in pixels, read at start-up
extern eng::Size ResolutionSize;         // copy of WinSize
extern float Device_Resosultion_Height;  // WinSize height, for the banner adjustment
extern bool iPhone5;                     // reduced-height layout (always true after start-up)
extern int BtnPosI5;                     // extra Y for top-bar buttons
extern int ToolPosI5;                    // extra Y for tools and trays

// Audio switches (in memory only)
extern int MUSIC;
extern int EFFECT;

// Navigation
extern int LEVELNO;
extern int LEVEL;
extern int CHARNO;
extern int PopupNO;
extern int RSCENENO;
extern bool ItemPurchase;

// Rewarded-video unlocks of the wardrobe: [panel][item]
extern int DVID_CHECK[20][20];

// Rooms and kitchen
extern int ROOM_ITEM[10];
extern int FOOD_PITEM[10];
extern int FOOD_Item[25];
extern int PROGRESS_ITEM[5];

// Hints shown once per process
extern bool IsIndicating;
extern bool Mini1hint;
extern bool Mini4hint;

// Mini-game progress
extern int LevelV;
extern int Mini1NO;
extern float ProV;
extern bool ProComp;
extern int COLORGAME;

// Puts every global back to its initial value (a fresh process, for tests and sessions).
void ResetGlobals();
