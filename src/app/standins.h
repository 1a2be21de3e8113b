#pragma once
// Temporary forms of operations whose own modules have not landed yet, so the
// program builds and runs end to end. Each goes away when its module arrives.
