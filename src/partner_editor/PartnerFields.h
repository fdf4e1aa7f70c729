// The field classes of other libraries that the partner editor places.
#pragma once

#include "partners/PolaUstawienWspolnika.h"
#include "partners/PoleUdzialuWspolnika.h"
#include "platform/libs/core/fields/PoleKoduTytuluUbezpieczenia.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleNrs.h"
#include "platform/libs/core/fields/PoleRegonu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/core/fields/PoleWybiorcze.h"
#include "platform/libs/core/fields/PrzyciskWspolnika.h"
