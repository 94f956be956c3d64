// The whole exported interface of the data module in one include.
#pragma once

#include "platform/archive.h"
#include "platform/arrays.h"
#include "platform/cstring.h"
#include "platform/date_time.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/object.h"
#include "platform/string_table.h"
#include "platform/sync.h"

#include "framework/abstract_db.h"
#include "framework/app_version.h"
#include "framework/archive_version.h"
#include "framework/data_file.h"
#include "framework/formatting.h"
#include "framework/fs_exist.h"
#include "framework/last_error.h"
#include "framework/locale_guard.h"
#include "framework/enumeration_names.h"

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/trf_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"

#include "xml/xml_archive.h"
