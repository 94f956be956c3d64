#!/usr/bin/env python3
"""Writes resources/PSSDT.udf, the default design that every new or opened design
starts from. The file is embedded byte for byte into the library, so this script is
its only source: edit the table below and run it again.

    python3 scripts/make_template.py [output path]
"""
import sys
from collections import Counter
from pathlib import Path

HEADER = "User Data File 4.0.0  05/16/01 16:18:59"
OUTPUTS = 6        # outputs of a design; per-output families have this many members
CUSTOM_CORES = 5   # custom transformer cores a design carries
DESC_WIDTH = 25

# Record line columns: (width, left-aligned text). The UserSet column is left out,
# so every line is 107 characters.
COLUMNS = (("id", 3), ("name", 10), ("desc", 25), ("type", 1), ("digits", 4),
           ("min", 10), ("max", 10), ("default", 21), ("value", 21), ("io", 1), ("aux", 1))
LINE_WIDTH = sum(width for _, width in COLUMNS)

# How many variables of each kind (type letter, I/O letter) the template carries;
# the design engine and older designs rely on this split.
EXPECTED_KINDS = {"FO": 90, "FI": 79, "II": 62, "IO": 45, "TI": 11}
EXPECTED_SIZE = 31902

ROWS = []


def var(vid, name, fmt, lo, hi, default, io, desc, value=None):
    """One variable. fmt is the type letter and format digits ("F6.2", "I4", "T10");
    desc longer than the column is cut, as the record reader would see it anyway."""
    ROWS.append(dict(id=vid, name=name, type=fmt[0], digits=fmt[1:], min=lo, max=hi,
                     default=default, value=default if value is None else value, io=io,
                     desc=desc[:DESC_WIDTH].rstrip()))


def text(vid, name, width, desc):
    # Text variables hold "0" until a device or core is chosen; the custom-core loader
    # treats a core type of "0" as an empty slot.
    var(vid, name, "T%d" % width, 0, 0, "0", "I", desc)


def per_output(base, name, fmt, lo, hi, default, io, desc):
    """The six members of a per-output family share everything but name and number,
    because moving an output copies values between members."""
    for n in range(1, OUTPUTS + 1):
        var(base + n - 1, name.format(n), fmt, lo, hi, default, io, desc.format(n))


def per_core(base, name, fmt, lo, hi, desc):
    """One variable of each custom core slot: user-typed inputs, empty by default."""
    for n in range(1, CUSTOM_CORES + 1):
        if fmt[0] == "T":
            text(base + n - 1, name.format(n), int(fmt[1:]), desc.format(n))
        else:
            var(base + n - 1, name.format(n), fmt, lo, hi, 0, "I", desc.format(n))


# Input conditions and outputs.
var(1, "VACMIN", "I4.0", 25, 325, 85, "I", "Min Input AC Voltage, V")
var(2, "VACMAX", "I4.0", 25, 325, 265, "I", "Max Input AC Voltage, V")
var(3, "FL", "I4.0", 20, 1000, 50, "I", "Line Frequency, Hz")
var(4, "FS", "I6.0", 40000, 110000, 100000, "I", "Switching Frequency, Hz")
var(5, "VO", "F6.2", 0, 100, 0, "I", "Output Voltage Main, V")
per_output(6, "VO{}", "F6.2", 0, 100, 0, "I", "Output Voltage {}, V")
per_output(12, "IO{}", "F6.3", 0, 100, 0, "I", "Output Current {}, A")
per_output(18, "PO{}", "F6.2", 0, 300, 0, "O", "Output Power {}, W")
var(24, "PO", "F6.2", 0, 300, 0, "O", "Total Output Power, W")
var(25, "N", "F4.1", 50, 90, 70, "I", "Efficiency Estimate")
var(26, "Z", "F4.2", 0.2, 0.9, 0.5, "I", "Loss Allocation Factor")
# 15 V is the bias of the secondary TL431 feedback (FEEDB_TYPE 3); 0 would sit below
# the lowest bias a controller can run from.
var(27, "VB", "F5.2", 5.7, 30, 15, "I", "Bias Voltage")
var(28, "IB", "F6.3", 0, 1, 0, "I", "Bias Current")
var(29, "TC", "F5.2", 0, 10, 3, "I", "Bridge Rectifier Conduction Time Estimate")
# 0 asks the design engine to size the bulk capacitor; older designs are upgraded to
# the same default, so the lower limit admits it.
var(30, "CIN", "F6.1", 0, 1000, 0, "I", "Input Filter Capacitor")
var(31, "INVT", "I1", 0, 3, 3, "I", "Input Voltage Type")
var(32, "VOR", "F6.2", 1, 400, 135, "I", "Reflected Output Voltage")
var(33, "VCLO", "I3", 1, 550, 200, "I", "Clamp Zener Voltage")
per_output(34, "VD{}", "F4.1", 0.1, 2, 0.7, "I", "Output Diode Drop {}, V")
var(40, "VDB", "F4.1", 0.1, 1, 0.7, "I", "Bias Winding Diode Forward Voltage Drop")
var(41, "DCDC", "I1", 0, 1, 0, "I", "DC/DC Design Flag/No")

# Device.
var(42, "JAXID", "I3", 0, 300, 1, "O", "Jaxfet ID", value=0)
var(43, "VDS", "F4.1", 0, 40, 0, "I", "Device On-State Drain to Source Voltage")
var(44, "ILIMITMIN", "F6.2", 0.1, 20, 0.5, "O", "Device Current Limit Minimum")
var(45, "ILIMITMAX", "F6.2", 0.1, 20, 0.6, "O", "Device Current Limit Maximum")
var(46, "VMIN", "I4", 0, 1000, 0, "O", "Minimum DC Input Voltage")
var(47, "VMAX", "I4", 0, 1000, 0, "O", "Maximum DC Input Voltage")
var(48, "DMAX", "F6.2", 0, 1000, 0, "O", "Maximum Duty Cycle")
var(49, "KRPKDP", "F4.2", 0.2, 6, 0.5, "I", "Ripple to Peak Current Ratio")
var(50, "IAVG", "F6.2", 0, 100, 0, "O", "Average Primary Current")
var(51, "IP", "F6.2", 0, 100, 0, "O", "Peak Primary Current")
var(52, "IR", "F6.2", 0, 100, 0, "O", "Primary Ripple Current")
var(53, "IRMS", "F6.2", 0, 100, 0, "O", "Primary RMS Current")
var(54, "BVDSS", "I4", 0, 1000, 0, "O", "Drn-Src Bkdn Voltage")
var(55, "VDRAIN", "I4", 0, 1000, 0, "O",
    "Maximum Drain Voltage Estimate (Includes Effect of Leakage Inductance)")

# Transformer core and windings.
var(56, "TRANSID", "I3", 0, 400, 1, "I", "Transformer ID", value=0)
text(57, "CR_TYPE", 21, "Core and Bobbin Type")
var(58, "TRAN_PMAX", "F6.1", 0, 150, 0, "O", "Xrmr.Max.Power Capacity")
text(59, "CR_MANUF", 10, "Core Manufacturing")
text(60, "BB_MANUF", 10, "Bobbin Manufacturing")
text(61, "CR_PN", 20, "Core Part Number")
text(62, "BB_PN", 16, "Bobbin Part Number")
var(63, "AE", "F6.2", 0, 200, 0, "O", "Core Effective Cross Section Area")
var(64, "LE", "F6.2", 0, 200, 0, "O", "Core Effective Path Length")
var(65, "AL", "I4", 0, 5000, 0, "O", "Ungapped Core Effective Inductance")
var(66, "BW", "F6.2", 0, 100, 0, "O", "Bobbin Physical Winding Width")
var(67, "LP", "I5", 0, 0, 0, "O", "Primary Inductance")
var(68, "L", "F3.1", 1, 6, 2, "I", "Number of Primary Layers")
per_output(69, "NS{}", "F5.2", 1, 30, 1, "O", "Secondary Turns {}")
var(75, "NB", "F5.2", 0, 0, 0, "O", "Bias Winding Number of Turns")
var(76, "BM", "I5", 0, 0, 0, "O", "Flux density at PO, Gauss")
var(77, "BP", "I5", 0, 0, 0, "O", "Peak Flux Density")
var(78, "LG", "F5.2", 0.051, 0.1, 0.06, "O", "Gap Length")
var(79, "CMA", "I4", 200, 500, 350, "O", "Prm Crn Capacity, Cmils/A")
var(80, "TV", "F5.2", 0.1, 10, 0.6, "O", "Turns per Volt")
# The value is outside the limits on purpose: existing designs and readers expect this
# row exactly as it is, so do not bring it into range.
var(81, "M", "F4.1", 0, 50, 0, "I", "Safety Margin Width", value=999)
var(82, "NP", "I3", 0, 0, 0, "O", "Primary Winding Number of Turns")
var(83, "ALG", "I4", 0, 0, 0, "O", "Gapped Core Effective Inductance")
var(84, "UR", "I5", 0, 0, 0, "O", "Relative Permeability of Ungapped Core")
var(85, "BAC", "I5", 0, 0, 0, "O", "AC Flux Density for Core Curves")
var(86, "BWE", "F6.1", 0, 0, 0, "O", "Effective Bobbin Width")
var(87, "OD", "F5.2", 0, 2, 0, "O", "Primary Maximum Wire Diameter Including Insulation")
per_output(88, "ODS{}", "F5.2", 0, 0, 0, "O", "Sec Max Wire Dia {}, mm")
var(94, "DIA", "F5.2", 0, 0, 0, "O", "Bare Conductor Diameter")
per_output(95, "DIAS{}", "F5.2", 0, 0, 0, "O", "Sec Bare Wire Dia {}, mm")
var(101, "AWG", "I4", 0, 0, 0, "O", "Primary Wire Gauge, AWG")
per_output(102, "AWGS{}", "I4", 0, 0, 0, "O", "Sec Wire Gauge {}, AWG")
var(108, "INS", "F5.2", 0, 0, 0, "O", "Total Insulation Thckn")
per_output(109, "INSS{}", "F5.2", 0, 0, 0, "O", "Sec Insulation {}, mm")
var(115, "CM", "I5", 0, 0, 0, "O", "Bare Conductor Effective Area")
per_output(116, "CMS{}", "I5", 0, 0, 0, "O", "Sec Wire Area {}, Cmils")
per_output(122, "PIVS{}", "I4", 0, 0, 0, "O", "Output Rect PIV {}, V")
var(128, "PIVB", "I4", 0, 0, 0, "O", "Bias Rectifier Maximum Peak Inverse Voltage")
per_output(129, "ISP{}", "F6.2", 0, 0, 0, "O", "Sec Peak Current {}, A")
per_output(135, "ISRMS{}", "F6.2", 0, 0, 0, "O", "Sec RMS Current {}, A")
per_output(141, "IRIPPLE{}", "F6.2", 0, 0, 0, "O", "Out Cap Ripple {}, A")
var(147, "NSM", "I2", 1, 30, 1, "I", "Scnd Main Number of Turns")
text(148, "JAXNAME", 10, "Jaxfet Name")
var(149, "VD", "F4.1", 0.1, 1, 0.7, "I", "Winding Frd. Vltg Drop Mn")

# Design-wide selections and refinements.
var(150, "OPTM", "I2", 1, 99, 1, "I", "Optimization Method")
var(151, "JAX_PMAX", "I3", 0, 150, 0, "O", "JAX Max.Power Capacity")
var(152, "VOINX", "I1", 0, 7, 0, "O", "VO (Main) Index")
var(153, "VOP", "F6.2", 0, 100, 0, "O", "Main Out. Vltg. (Pmax)")
var(154, "VDP", "F4.1", 0.1, 1, 0.7, "O", "Wind.Frd.Vltg Drop Mn.Pw.")
var(155, "AW", "F6.2", 0, 600, 0, "O", "Bobbin Winding Area")
var(156, "MFLAG", "I1", 0, 1, 1, "I", "Mardin Flag")
var(157, "REGFLAG", "I1", 0, 2, 2, "I", "Region Flag")
var(158, "JAXFAMILY", "I2", 1, 99, 14, "I", "Jaxfet Family")
var(159, "JAXPackage", "I1", 1, 99, 12, "I", "Jaxfet Package")
# 160 to 180 have the same shape as the records added to designs that predate them.
var(160, "KI", "F3.2", 0.4, 1, 1, "I", "KI Factor")
var(161, "LL", "F4.1", 0, 50, 0, "I", "Primary Leakage Induc.uH")
var(162, "LSEC", "I5", 0, 60, 0, "I", "Second. Trace Induc. nH")
var(163, "RSCALE", "F5.3", 0, 1, 0.25, "I", "JAX RDSON Scale Factor")
var(164, "PZ", "F5.1", 0, 300, 0, "I", "Prim, Zener Clamp Loss, W")
var(165, "KRPKDPMIN", "F3.2", 0.2, 6, 0.5, "O", "Min Cont./Disc. Op. Ratio")
var(166, "KRPKDPMAX", "F3.2", 0.2, 6, 0.5, "O", "Max Cont./Disc. Op. Ratio")
var(167, "KRPKDPNOM", "F3.2", 0.2, 6, 0.5, "O", "Nom Cont./Disc. Op. Ratio")
var(168, "DMAXMIN", "F6.2", 0, 1000, 0, "O", "Min of Maximum Dute Cycle")
var(169, "DMAXMAX", "F6.2", 0, 1000, 0, "O", "Max of Maximum Dute Cycle")
var(170, "IRMAX", "F6.2", 0, 100, 0, "O", "Max Prim. Ripple Current")
var(171, "IRMIN", "F6.2", 0, 100, 0, "O", "Min Prim. Ripple Current")
var(172, "IRMSMAX", "F6.2", 0, 100, 0, "O", "Max Primary RMS Current")
var(173, "IRMSMIN", "F6.2", 0, 100, 0, "O", "Min Primary RMS Current")
var(174, "FSMIN", "I6", 40000, 110000, 100000, "O", "Mn Switching Frequency,Hz")
var(175, "FSMAX", "I6", 40000, 110000, 100000, "O", "Mx Switching Frequency,Hz")
var(176, "BMMIN", "I5", 0, 0, 0, "O", "Mn Fluxdensity atOP,Gauss")
var(177, "BMMAX", "I5", 0, 0, 0, "O", "Mx Fluxdensity atOP,Gauss")
var(178, "POE", "F6.2", 0, 150, 0, "O", "Effective Output Power, W")
var(179, "ILIMITMINE", "F6.2", 0.1, 20, 0.5, "O", "Effective Min Current, A")
var(180, "ILIMITMAXE", "F6.2", 0.1, 20, 0.6, "O", "Effective Max Current, A")

# Output kinds, post regulators and rectifier choices.
per_output(181, "IO{}MIN", "F6.3", 0, 100, 0, "I", "Min Output Current {}, A")
var(187, "BIAS_TYPE", "I2", -1, 10, 0, "I", "Bias Output Type")
per_output(188, "OUT_TYPE{}", "I2", -1, 10, 0, "I", "Output Type {}")
per_output(194, "VSRC{}", "F6.2", 0, 100, 0, "I", "Source Voltage {}, V")
per_output(200, "SRC{}", "I1", 0, 6, 0, "I", "Source of Output {}")
per_output(206, "VDTYPE{}", "I2", -1, 10, 0, "I", "Output Diode Type {}")
per_output(212, "VDFTYPE{}", "I2", -1, 10, 0, "I", "Diode Drop Class {}")
per_output(218, "VDCTYPE{}", "I2", -1, 10, 0, "I", "Diode Current Class {}")
var(224, "UVLO", "I4", 0, 1000, 0, "O", "Undervoltage Lockout, V")
var(225, "OVLO", "I4", 0, 1000, 0, "O", "Overvoltage Lockout, V")
var(226, "TH", "F5.1", 0, 100, 0, "O", "Hold-up Time, ms")
var(227, "IOEFF", "F6.3", 0, 100, 0, "O", "Effective Output Curr., A")
var(228, "DBL_AC", "I1", 0, 1, 0, "I", "AC Voltage Doubler Flag")
var(229, "C_INVT_VAL", "I2", 0, 21, 0, "I", "Custom Input Type")
var(230, "TOPOLOGY", "I1", 0, 1, 0, "I", "")
# The user-defined diode starts from the values of the user-defined diode preset.
var(231, "VD_CUSTOM", "F4.1", 0.1, 2, 0.1, "I", "Custom Diode Drop, V")
var(232, "PIV_CUSTOM", "I4", 25, 1000, 25, "I", "Custom Diode PIV, V")
var(233, "DSGN_STEP", "I1", 0, 3, 0, "O", "Recent design step to store")
var(234, "FEEDB_TYPE", "I2", -1, 4, 3, "I", "Feedback Circuit Type")
per_output(235, "WP{}", "F6.2", 0, 300, 0, "O", "Winding Power {}, W")
var(241, "VDBTYPE", "I2", -1, 10, 0, "I", "Bias Diode Type")

# Custom transformer cores, five slots.
per_core(242, "CR_TYPE{}", "T21", 0, 0, "Custom Core {} Type")
per_core(247, "AE{}", "F6.2", 0, 200, "Custom Core {} AE")
per_core(252, "LE{}", "F6.2", 0, 200, "Custom Core {} LE")
per_core(257, "AL{}", "I4", 0, 5000, "Custom Core {} AL")
per_core(262, "BW{}", "F6.2", 0, 100, "Custom Core {} BW")
per_core(267, "AW{}", "F6.2", 0, 600, "Custom Core {} AW")
per_core(272, "SF{}", "F4.2", 0, 1, "Custom Core {} SF")
per_core(277, "WF{}", "F4.2", 0, 1, "Custom Core {} WF")
per_core(282, "BAC{}", "I5", 0, 5000, "Custom Core {} BAC")
var(287, "USECUSTTRF", "I1", 0, 1, 1, "O", "Use custom Trans DB")


def number(x):
    return x if isinstance(x, str) else "%g" % x


def record_line(row):
    fields = dict(row, id="%03d" % row["id"], aux=" ",
                  **{k: number(row[k]) for k in ("min", "max", "default", "value")})
    out = []
    for key, width in COLUMNS:
        cell = fields[key]
        if len(cell) > width:
            raise ValueError("ID %d: %s %r wider than %d" % (row["id"], key, cell, width))
        out.append(cell.ljust(width))
    return "".join(out)


def check(rows):
    ids = [r["id"] for r in rows]
    if ids != list(range(1, len(rows) + 1)) or len(rows) != 287:
        raise ValueError("IDs must run 1..287 without gaps, in order")
    kinds = Counter(r["type"] + r["io"] for r in rows)
    if dict(kinds) != EXPECTED_KINDS:
        raise ValueError("kinds %s, expected %s" % (dict(kinds), EXPECTED_KINDS))
    for r in rows:
        if r["type"] != "T" and not r["min"] <= r["default"] <= r["max"]:
            raise ValueError("ID %d: default outside its limits" % r["id"])


def build():
    check(ROWS)
    lines = [HEADER] + [record_line(r) for r in ROWS]
    data = "".join('"%s"\r\n' % line for line in lines) + "\r\n"
    blob = data.encode("ascii")
    if len(blob) != EXPECTED_SIZE:
        raise ValueError("template is %d bytes, expected %d" % (len(blob), EXPECTED_SIZE))
    return blob


def main(argv):
    target = Path(argv[1]) if len(argv) > 1 else \
        Path(__file__).resolve().parent.parent / "resources" / "PSSDT.udf"
    blob = build()
    target.write_bytes(blob)
    print("%s: %d bytes, %d variables" % (target, len(blob), len(ROWS)))


if __name__ == "__main__":
    main(sys.argv)
