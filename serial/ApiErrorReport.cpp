/*
 * Composes the error box's text by appending the failed step, the system's text and the port
 * number.
 */
#include "serial/ApiErrorReport.h"

namespace serial {

std::string composeApiErrorReport(std::string_view step, std::string_view systemText, unsigned comNumber)
{
    std::string report;
    // 64 covers the fixed text (53 characters) plus a port number of up to 10 digits.
    report.reserve(64 + step.size() + systemText.size());
    report += "WARNING:  ";
    report += step;
    report += " Failed with the following error: \n";
    report += systemText;
    report += "\nPort: ";
    report += std::to_string(comNumber);
    report += "\n";
    return report;
}

} // namespace serial
