#pragma once

#include "platform/report/RenderInput.h"
#include "platform/report/Template.h"

namespace report {

// Refuses, before anything is laid out, a field that a bound dataset lacks, wherever the template reads
// it: texts, conditions, group keys, detail keys, pictures, charts, rich texts. The message names the
// file, the line and the field. Fields of datasets that are not bound are left to the render, which
// refuses them when it reads them. Throws RenderError.
void checkFields(const Template &templ, const DatasetBindings &datasets);

} // namespace report
