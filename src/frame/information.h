// The information page: the goal, the stones and the keys on one page.
#pragma once

#include "platform/screen.h"

// Any key closes the page; the menu comes back at its items.
Screen ShowInformationScreen();
