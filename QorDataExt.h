// The whole exported interface of the data module in one include, layer by layer
// from the bottom. A host needs nothing else: every class and function the module
// exports is declared through here.
#pragma once

#include "platform/archive.h"
#include "platform/arrays.h"
#include "platform/bitmap.h"
#include "platform/cstring.h"
#include "platform/date_time.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/win_app.h"

#include "framework/abstract_db.h"
#include "framework/accessors.h"
#include "framework/app_version.h"
#include "framework/archive_version.h"
#include "framework/data_file.h"
#include "framework/enumerations.h"
#include "framework/formatting.h"
#include "framework/fs_exist.h"
#include "framework/last_error.h"
#include "framework/library_version.h"
#include "framework/locale_guard.h"
#include "framework/enumeration_names.h"
#include "framework/qor_registry.h"
#include "framework/read_reporter.h"

#include "xml/xml_archive.h"

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/trf_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/picture_db.h"
#include "components/power_lim_db.h"
#include "components/opt_lim_db.h"
#include "components/opl_table.h"
#include "components/db_kinds.h"

#include "design/design_form.h"
#include "design/udf_record.h"
#include "design/user_rec_db.h"

#include "variables/qor_const.h"
#include "variables/qor_var.h"
#include "variables/serial.h"
#include "variables/uom.h"
#include "variables/var_def.h"
#include "variables/var_holder.h"

#include "prefs/pref_base.h"
#include "prefs/pref_colors.h"
#include "prefs/pref_input.h"
#include "prefs/pref_trans.h"
#include "prefs/bias_presets.h"
#include "prefs/diode_presets.h"
#include "prefs/user_prefs.h"

#include "diagnostics/design_diags.h"
#include "diagnostics/log_trace.h"


#include "module/startup_load.h"
#include "module/folder_check.h"
