#include "toolkit/ofEvents.h"

ofCoreEvents& ofEvents() {
    // Deliberately leaked: it must outlive every static and the application object.
    static ofCoreEvents* events = new ofCoreEvents();
    return *events;
}
