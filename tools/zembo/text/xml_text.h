// Text inside XML that Zembo writes (the SCORM manifest, Moodle XML).
#pragma once

#include <string>

// UTF-8 text as XML character data or an attribute value: & < > " ' as
// entities; control characters XML 1.0 cannot hold (all below 0x20 but tab,
// LF and CR) dropped.
std::string xmlEscape(const std::string& utf8);
