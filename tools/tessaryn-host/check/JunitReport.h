// check's report as JUnit XML, the form in which continuous-integration servers read tests.
#pragma once

#include <ostream>

#include "check/CheckReport.h"

namespace tessaryn::check {

// The report as a JUnit document: a testsuite for the plug-in's own properties and one for each
// function, a testcase for each property, with its failure (the first failing call and what went
// wrong) or why it was skipped, and the time of the probes that judged it. Control bytes and
// bytes that are not UTF-8 are written \xNN, as the text report shows them.
void WriteJunit(std::ostream& out, const CheckReport& report);

}  // namespace tessaryn::check
