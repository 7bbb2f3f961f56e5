// core/version.h: the client's version text, written into each log's opening lines.
#pragma once

const char *qd_version();
