/*
 * Defines the shared game state and the function that restores it. Each starting value stands
 * twice, in the definition and in ResetGlobals, so a new or changed global has to be edited in
 * both places.
 */
#include "app/Globals.h"

#include <cstring>

eng::Size WinSize;
eng::Size ResolutionSize;
float Device_Resosultion_Height = 0;
bool iPhone5 = false;
int BtnPosI5 = 0;
int ToolPosI5 = 0;

int MUSIC = 1;
int EFFECT = 1;

int LEVELNO = 0;
int LEVEL = 0;
int CHARNO = 1;
int PopupNO = 1;
int RSCENENO = 0;
bool ItemPurchase = false;

int DVID_CHECK[20][20] = {};

int ROOM_ITEM[10] = {};
int FOOD_PITEM[10] = {};
int FOOD_Item[25] = {};
int PROGRESS_ITEM[5] = {};

bool IsIndicating = false;
bool Mini1hint = false;
bool Mini4hint = false;

int LevelV = 1;
int Mini1NO = 1;
float ProV = 0;
bool ProComp = false;
int COLORGAME = 1;

// Several values start at 1 rather than 0, among them both audio switches, so the state can't
// simply be zeroed as a whole.
void ResetGlobals() {
  WinSize = {};
  ResolutionSize = {};
  Device_Resosultion_Height = 0;
  iPhone5 = false;
  BtnPosI5 = 0;
  ToolPosI5 = 0;
  MUSIC = 1;
  EFFECT = 1;
  LEVELNO = 0;
  LEVEL = 0;
  CHARNO = 1;
  PopupNO = 1;
  RSCENENO = 0;
  ItemPurchase = false;
  // sizeof covers the whole table, 400 ints, because the name is an array here and not a pointer.
  std::memset(DVID_CHECK, 0, sizeof DVID_CHECK);
  std::memset(ROOM_ITEM, 0, sizeof ROOM_ITEM);
  std::memset(FOOD_PITEM, 0, sizeof FOOD_PITEM);
  std::memset(FOOD_Item, 0, sizeof FOOD_Item);
  std::memset(PROGRESS_ITEM, 0, sizeof PROGRESS_ITEM);
  IsIndicating = false;
  Mini1hint = false;
  Mini4hint = false;
  LevelV = 1;
  Mini1NO = 1;
  ProV = 0;
  ProComp = false;
  COLORGAME = 1;
}
