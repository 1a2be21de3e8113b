#include "app/standins.h"
