#include "plotter/core/solar_record.h"

// The record's few members are inline: the reader and the writers call them
// once a record.
