// The source text of the French model's matplotlib.pyplot module, compiled when a script imports
// it.
#include "python/port/pyport_modsrc.h"

// clang-format off
const char pyport_pyplot_source[] = R"PYSRC(import kavroplot as _k
from math import sqrt as _sqrt, pi as _pi, cos as _cos, sin as _sin

_left = 40
_bottom = 165
_right = 384
_top = 0
_codes = ["b", "r", "g", "k", "m", "c", "y", "w", "blue", "red", "green", "black", "magenta",
          "cyan", "yellow", "white", "grey", "orange", "purple", "brown", "pink"]
_letters = ["b", "r", "g", "k", "m", "c", "y", "w"]
_markers = ["o", ".", "+", "*", "-"]
_auto = ["b", "r", "g", "m", "k", "c", "y"]
_rgb = {"black": (0,0,0), "k": (0,0,0), "blue": (0,0,255), "b": (0,0,255),
        "green": (0,255,0), "g": (0,255,0), "red": (255,0,0), "r": (255,0,0),
        "cyan": (0,255,255), "c": (0,255,255), "yellow": (255,255,0), "y": (255,255,0),
        "magenta": (255,0,255), "m": (255,0,255), "white": (255,255,255), "w": (255,255,255),
        "orange": (255,166,0), "purple": (128,0,128), "brown": (166,42,42),
        "pink": (255,192,202), "grey": (215,215,215)}

_s = {}

def _start():
  _s["win"] = [0, 1, 0, 1]
  _s["points"] = [[]]
  _s["lines"] = [[]]
  _s["texts"] = [[]]
  _s["ext"] = [0, 1, 0, 1]
  _s["scaling"] = "init"
  _s["axis"] = "on"
  _s["count"] = 0
  _s["grid"] = "off"
  _s["boxes"] = 0

_start()
_s["gridcolor"] = "grey"

def _num(v):
  return isinstance(v, (int, float))

def _seq(v):
  return isinstance(v, (list, tuple))

def _warn(what):
  print("Userwarning: attempting to set identical " + what + " in function axis(); automatically expanding.")

def _range_of(lo, hi):
  if lo == hi:
    if lo == 0:
      return [-0.05, 0.05]
    return [lo - 0.05 * abs(lo), lo + 0.05 * abs(lo)]
  return [1.05 * lo - 0.05 * hi, 1.05 * hi - 0.05 * lo]

def _window_from_data():
  e = _s["ext"]
  _s["win"] = _range_of(e[0], e[1]) + _range_of(e[2], e[3])

def _next_color():
  c = _auto[_s["count"] % 7]
  _s["count"] += 1
  return c

def _current_color():
  return _auto[_s["count"] % 7]

def _empty():
  return _s["points"] == [[]] and _s["lines"] == [[]]

def _widen(xs, ys):
  e = _s["ext"]
  if _empty():
    _s["ext"] = [min(xs), max(xs), min(ys), max(ys)]
  else:
    _s["ext"] = [min(e[0], min(xs)), max(e[1], max(xs)), min(e[2], min(ys)), max(e[3], max(ys))]
  if _s["scaling"] == "init":
    _s["scaling"] = "auto"

def _add(key, entry, xs, ys):
  lst = _s[key]
  _widen(xs, ys)
  if lst == [[]]:
    lst[0] = entry
  elif entry not in lst:
    lst.append(entry)

def _add_point(x, y, c):
  _add("points", [x, y, c], [x], [y])

def _add_line(x1, y1, x2, y2, c):
  _add("lines", [x1, y1, x2, y2, c], [x1, x2], [y1, y2])

def axis(*args):
  if len(args) == 1 and args[0] == "auto":
    _s["scaling"] = "auto"
  if len(args) == 0 or args[0] == "auto":
    if _s["scaling"] == "auto":
      _window_from_data()
    return _s["win"]
  a = args[0]
  if _seq(a) and len(a) == 4 and _num(a[0]) and _num(a[1]) and _num(a[2]) and _num(a[3]):
    w = [a[0], a[1], a[2], a[3]]
    for i in (0, 2):
      if w[i] == w[i + 1]:
        _warn("bottom == top")
        v = w[i]
        if v == 0:
          w[i] = -0.05
          w[i + 1] = 0.05
        else:
          w[i] = 0.95 * v
          w[i + 1] = 1.05 * v
    _s["win"] = w
    _s["scaling"] = "fixed"
    _s["axis"] = "on"
    return w
  if a == "off" or a == "on":
    _s["axis"] = a
    return
  raise Exception("function axis() : error using arguments")

def text(x, y, txt):
  entry = [x, y, str(txt)]
  t = _s["texts"]
  if t == [[]]:
    t[0] = entry
  elif entry not in t:
    t.append(entry)

def _format_ok(c):
  if len(c) == 2 and c[0] in _letters and c[1] in _markers:
    return True
  return c in _codes or c in _markers

def _choose(c):
  if c is None or c in _markers:
    return _next_color()
  if len(c) == 2 and c[0] in _letters and c[1] in _markers:
    return c[0]
  return c

def _segments(xs, ys, c):
  if len(xs) != len(ys):
    raise ValueError("function plot() : x and y must have same dimension")
  c = _choose(c)
  for i in range(len(xs) - 1):
    _add_line(xs[i], ys[i], xs[i + 1], ys[i + 1], c)

def plot(*args, color=None):
  if color is not None and color not in _codes:
    raise ValueError("function plot() : unknown color code")
  n = len(args)
  fmt = color
  if n >= 2 and isinstance(args[n - 1], str):
    fmt = args[n - 1]
    if not _format_ok(fmt):
      raise ValueError("function plot() : unknown color code")
    n = n - 1
  if n == 2 and _num(args[0]) and _num(args[1]):
    _add_point(args[0], args[1], _choose(fmt))
  elif n == 2 and _seq(args[0]) and _seq(args[1]):
    _segments(args[0], args[1], fmt)
  elif n == 1 and _seq(args[0]):
    _segments(list(range(len(args[0]))), args[0], fmt)
  else:
    raise Exception("function plot() : error using arguments")

def _pix(x, y):
  w = _s["win"]
  return (round(40 + (x - w[0]) * 344 / (w[1] - w[0])),
          round(165 - (y - w[2]) * 165 / (w[3] - w[2])))

def _in(p):
  return 40 <= p[0] <= 384 and 0 <= p[1] <= 165

def _color(c):
  if c not in _rgb:
    raise ValueError("invalid color code")
  return _rgb[c]

def _ticks(a, b):
  d = abs(b - a)
  if d == 0:
    d = 1
  k = 0
  while d / 10 ** k >= 10:
    k += 1
  while d / 10 ** k < 1:
    k -= 1
  step = 10 ** k
  while d // step < 4:
    step = step / 2
  return step, round(a, -k)

def _label(x, y, s):
  _k.draw_string(x, y, s, (0, 0, 0), "small")

def _draw_segment(p1, p2, rgb):
  dx = p2[0] - p1[0]
  dy = p2[1] - p1[1]
  if abs(dx) <= 1 and abs(dy) <= 1:
    if _in(p1):
      _k.set_pixel(p1[0], p1[1], rgb)
      _k.set_pixel(p2[0], p2[1], rgb)
    return
  if abs(dx) >= abs(dy):
    lo = max(min(p1[0], p2[0]), _left)
    hi = min(max(p1[0], p2[0]), _right)
    m = dy / dx
    p = p1[1] - m * p1[0]
    for x in range(lo, hi + 1):
      q = (x, round(m * x + p))
      if _in(q):
        _k.set_pixel(q[0], q[1], rgb)
  else:
    lo = max(min(p1[1], p2[1]), _top)
    hi = min(max(p1[1], p2[1]), _bottom)
    m = dx / dy
    p = p1[0] - m * p1[1]
    for y in range(lo, hi + 1):
      q = (round(m * y + p), y)
      if _in(q):
        _k.set_pixel(q[0], q[1], rgb)

def _axes():
  w = _s["win"]
  black = (0, 0, 0)
  for x in range(_left, _right + 1):
    _k.set_pixel(x, _bottom, black)
  for y in range(_top, _bottom + 1):
    _k.set_pixel(_left, y, black)
  grid = _s["grid"] == "on"
  gc = _color(_s["gridcolor"])
  xstep, xfirst = _ticks(min(w[0], w[1]), max(w[0], w[1]))
  ystep, yfirst = _ticks(min(w[2], w[3]), max(w[2], w[3]))
  if _s["axis"] == "boxplot":
    for i in range(1, _s["boxes"] + 1):
      p = _pix(i, w[2])
      for r in range(1, 4):
        _k.set_pixel(p[0], p[1] + r, black)
      s = str(i)
      _label(p[0] - 3 * len(s), p[1] + 13, s)
  else:
    for i in range(-10, 10):
      x = xfirst + i * xstep
      p = _pix(x, w[2])
      if _in(p):
        for r in range(1, 4):
          _k.set_pixel(p[0], p[1] + r, black)
        _k.set_pixel(p[0], p[1] + 1, (1, 1, 1))
        if grid and p[0] != _left:
          for r in range(1, 165):
            _k.set_pixel(p[0], p[1] - r, gc)
        s = "{:.4g}".format(x)
        _label(p[0] - 3 * len(s), p[1] + 13, s)
  for j in range(-10, 10):
    y = yfirst + j * ystep
    p = _pix(w[0], y)
    if _in(p):
      for r in range(1, 4):
        _k.set_pixel(p[0] - r, p[1], black)
      if grid and p[1] != _bottom:
        for r in range(1, 340):
          _k.set_pixel(p[0] + r, p[1], gc)
      _label(p[0] - 40, p[1] - 5, "{:.4g}".format(y))

def show():
  _s["count"] = 0
  _k.clear_screen()
  if _s["scaling"] == "auto":
    _window_from_data()
  if _s["axis"] == "on" or _s["axis"] == "boxplot":
    _axes()
  for e in _s["points"]:
    if len(e) == 3:
      p = _pix(e[0], e[1])
      if _in(p):
        rgb = _color(e[2])
        for d in range(-2, 3):
          _k.set_pixel(p[0] + d, p[1], rgb)
          _k.set_pixel(p[0], p[1] + d, rgb)
  for e in _s["texts"]:
    if len(e) == 3:
      p = _pix(e[0], e[1])
      if _in(p):
        _label(p[0], p[1], e[2])
  for e in _s["lines"]:
    if len(e) == 5:
      _draw_segment(_pix(e[0], e[1]), _pix(e[2], e[3]), _color(e[4]))
  _k.show_screen()
  _start()

def _as_list(v):
  if isinstance(v, tuple):
    return list(v)
  if _num(v):
    return [v]
  return v

def bar(val, eff, width=0.8):
  val = _as_list(val)
  eff = _as_list(eff)
  if not (isinstance(val, list) and isinstance(eff, list)):
    raise ValueError("function bar() : error using arguments")
  if len(val) != len(eff):
    raise ValueError("function bar() : lists must have same dimension")
  c = _current_color()
  h = width / 2
  for i in range(len(val)):
    a = val[i] - h
    b = val[i] + h
    _add_line(a, 0, a, eff[i], c)
    _add_line(b, 0, b, eff[i], c)
    _add_line(a, eff[i], b, eff[i], c)
  _s["count"] += 1

def scatter(xlist, ylist):
  xlist = _as_list(xlist)
  ylist = _as_list(ylist)
  if not (isinstance(xlist, list) and isinstance(ylist, list)):
    raise ValueError("function scatter() : error using arguments")
  if len(xlist) != len(ylist):
    raise ValueError("function scatter() : x and y lists must have same dimension")
  c = _current_color()
  for i in range(len(xlist)):
    _add_point(xlist[i], ylist[i], c)
  _s["count"] += 1

def hist(x, bins=10, hist_type="std"):
  if hist_type != "std" and hist_type != "fr":
    raise ValueError("function hist() : hist_type must be std or fr")
  x = sorted(_as_list(x))
  if isinstance(bins, int) and not isinstance(bins, bool) and bins >= 1:
    lo = x[0]
    hi = x[len(x) - 1]
    if lo != hi:
      bins = [round(lo + k * (hi - lo) / bins, 8) for k in range(bins + 1)]
    else:
      bins = [round(lo - 0.5 + k / bins, 8) for k in range(bins + 1)]
  if not (_seq(bins) and len(bins) > 0):
    raise ValueError("function hist() : error using arguments")
  edges = sorted(bins)
  heights = []
  c = _current_color()
  last = len(edges) - 2
  for i in range(len(edges) - 1):
    a = edges[i]
    b = edges[i + 1]
    n = 0
    for v in x:
      if a <= v < b or (i == last and v == b):
        n += 1
    if hist_type == "fr":
      if b - a <= 1e-8:
        raise ValueError("function hist(,hist_type=fr) : bins cannot contain 2 identical values")
      n = n / (b - a)
    heights.append(n)
    _add_line(a, 0, a, n, c)
    _add_line(a, n, b, n, c)
    _add_line(b, n, b, 0, c)
  _s["count"] += 1
  return (heights, edges)

def _at(v, p, part):
  n = p * part
  if n == int(n):
    return v[int(n) - 1]
  return v[int(n)]

def _interp(v, q):
  pos = (len(v) - 1) * q
  i = int(pos)
  if i + 1 < len(v):
    return v[i] + (v[i + 1] - v[i]) * (pos - i)
  return v[i]

def _ellipse(x, y, rx, ry):
  pts = [(x + rx * _cos(2 * _pi * k / 50), y + ry * _sin(2 * _pi * k / 50)) for k in range(50)]
  for k in range(50):
    a = pts[k]
    b = pts[(k + 1) % 50]
    _add_line(a[0], a[1], b[0], b[1], "k")

def boxplot(L, boxplot_type="std", whis=1.5):
  if boxplot_type != "std" and boxplot_type != "fr":
    raise ValueError("function boxplot() : boxplot_type must be std or fr")
  if whis < 0:
    whis = 0
  _s["axis"] = "boxplot"
  _s["scaling"] = "fixed"
  if _num(L[0]):
    L = [L]
  n = len(L)
  values = []
  for item in L:
    if _num(item):
      values.append(item)
    elif _seq(item):
      for v in item:
        if not _num(v):
          raise ValueError("wrong type of argument")
        values.append(v)
    else:
      raise ValueError("wrong type of argument")
  lo = min(values)
  hi = max(values)
  a = hi - lo
  if a == 0:
    a = 1
  _s["win"] = [0, n + 1, lo - a / 20, hi + a / 20]
  _s["boxes"] = n
  win = _s["win"]
  w = 0.3 / n
  for i in range(n):
    x = i + 1
    item = L[i]
    if _num(item):
      _add_line(x - w, item, x + w, item, "r")
      continue
    v = sorted(item)
    p = len(v)
    if p == 0:
      continue
    if p % 2 == 1:
      med = v[p // 2]
    else:
      med = (v[p // 2 - 1] + v[p // 2]) / 2
    if boxplot_type == "std":
      q1 = _interp(v, 0.25)
      q3 = _interp(v, 0.75)
      iqr = q3 - q1
      j = 0
      while j < p - 1 and q1 - whis * iqr > v[j]:
        j += 1
      m = p - 1
      while m > 0 and q3 + whis * iqr < v[m]:
        m -= 1
      lw = min(v[j], q1)
      hw = max(v[m], q3)
      outside = [t for t in v if t < lw or t > hw]
    else:
      q1 = _at(v, p, 0.25)
      q3 = _at(v, p, 0.75)
      d1 = _at(v, p, 0.1)
      d9 = _at(v, p, 0.9)
      j = v.index(d1)
      m = v.index(d9)
      while m + 1 < p and v[m + 1] == v[m]:
        m += 1
      lw = v[j]
      hw = v[m]
      outside = v[:j] + v[m + 1:]
    _add_line(x - w, q1, x + w, q1, "k")
    _add_line(x - w, q3, x + w, q3, "k")
    _add_line(x - w, q1, x - w, q3, "k")
    _add_line(x + w, q1, x + w, q3, "k")
    _add_line(x, q1, x, lw, "k")
    _add_line(x, q3, x, hw, "k")
    _add_line(x - w / 2, lw, x + w / 2, lw, "k")
    _add_line(x - w / 2, hw, x + w / 2, hw, "k")
    for t in outside:
      _ellipse(x, t, 0.05 * win[1] / 3, 0.05 * (win[3] - win[2]) / 3)
    _add_line(x - w, med, x + w, med, "r")

def arrow(x, y, dx, dy, **kw):
  ec = kw.get("ec", kw.get("edgecolor", "k"))
  fc = kw.get("fc", kw.get("facecolor", "b"))
  hw = kw.get("head_width", 0.003)
  hl = kw.get("head_length", 1.5 * hw)
  _s["scaling"] = "fixed"
  if abs(dx) < 0.00001:
    dx = 0
  ex = x + dx
  ey = y + dy
  _add_line(x, y, ex, ey, ec)
  d = _sqrt(dx * dx + dy * dy)
  if d == 0:
    return
  ux = dx / d
  uy = dy / d
  nx = -uy * hw / 2
  ny = ux * hw / 2
  tx = ex + ux * hl
  ty = ey + uy * hl
  _add_line(ex + nx, ey + ny, ex - nx, ey - ny, ec)
  _add_line(ex + nx, ey + ny, tx, ty, ec)
  _add_line(ex - nx, ey - ny, tx, ty, ec)
  straight = dx == 0 or dy == 0
  for side in (1, -1):
    prev = None
    for k in range(1, 16):
      f = k / 16
      bx = ex + side * nx * f
      by = ey + side * ny * f
      if straight:
        _add_line(bx, by, bx + ux * hl * (1 - f), by + uy * hl * (1 - f), fc)
      else:
        sx = tx + (ex + side * nx - tx) * f
        sy = ty + (ey + side * ny - ty) * f
        if k % 2 == 1:
          q = (bx, by, sx, sy)
        else:
          q = (sx, sy, bx, by)
        if prev is not None:
          _add_line(prev[0], prev[1], q[0], q[1], fc)
        _add_line(q[0], q[1], q[2], q[3], fc)
        prev = (q[2], q[3])
  if not straight:
    _add_line(ex, ey, tx, ty, fc)

def grid(*args, color=None):
  if color is not None and color in _codes:
    _s["gridcolor"] = color
  else:
    _s["gridcolor"] = "grey"
  if color is not None:
    _s["grid"] = "on"
  if len(args) == 0:
    if color is None:
      _s["grid"] = "off" if _s["grid"] == "on" else "on"
    return
  a = args[0]
  if a in ("on", "True", True, "true"):
    _s["grid"] = "on"
  elif a in ("off", "False", False, "false"):
    _s["grid"] = "off"
  else:
    raise ValueError('string must be one of : "on","off","True",or "False"')
)PYSRC";
// clang-format on

const uint32_t pyport_pyplot_source_size = sizeof pyport_pyplot_source - 1;
