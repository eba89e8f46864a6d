/*
 * Adds nothing to the base layer but its own create function.
 */
#include "shooting/Property_Layer.h"

Property_Layer* Property_Layer::create() { return engine::createAndInit<Property_Layer>(); }
