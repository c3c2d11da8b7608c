// JSON strings for what the tool writes into pages and hands to the browser
// workshop.
#pragma once

#include <string>

// A JSON string that is also safe inside a script element: no "<", ">" or
// "&" as such, no control characters; other UTF-8 passes as it is.
std::string jsonString(const std::string& text);
