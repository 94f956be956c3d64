// The optimization limits the limits table holds for a design, read as bands
// the design's variables must keep to: a limit named with a MIN token and its
// partner named with MAX make one band ("JAX2_VOR_MIN_LT170" and
// "JAX2_VOR_MAX_LT170" bound VOR while VACMIN is below 170 V); a NOM or
// NOMINAL limit, or one without such a token ("DGOAL"), is a target. Each band
// is drawn as a gauge: minimum, maximum, and the design's value.
#pragma once

#include <string>
#include <vector>

#include "services/output.h"

class CUserRecDB;

struct Gauge {
  std::string name;      // the limit names without their MIN/MAX token ("JAX2_VOR_LT170")
  std::string variable;  // the design variable the band bounds; empty when none is known
  double min;            // not-a-number when the band has no lower end
  double max;            // not-a-number when the band has no upper end
  double target;         // not-a-number when the table gives no target
  double value;          // the design's value; not-a-number without a variable
  std::string unit;
  // Why the design's value is not judged against the band; empty when it is.
  std::string unjudged;

  bool Judged() const { return unjudged.empty(); }
  // A judged value below the minimum or above the maximum.
  bool Outside() const;
};

// The gauges of the limits `design limits` lists (columns limit, ID, value),
// in the order their first limit comes in.
std::vector<Gauge> LimitGauges(const Table& limits, CUserRecDB& design);

// The gauge as an SVG picture: the band shaded on a scale that holds it, the
// target and the value, the value in red when outside.
std::string GaugeSvg(const Gauge& gauge);
