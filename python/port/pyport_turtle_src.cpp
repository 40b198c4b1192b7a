// The source text of the French model's turtle module, compiled when a script imports it.
#include "python/port/pyport_modsrc.h"

// clang-format off
const char pyport_turtle_source[] = R"PYSRC(from kavroplot import set_pixel as _set, get_pixel as _get, show_screen as _show, clear_screen as _clear_area, draw_string as _text
from math import sqrt as _sqrt, pi as _pi, cos as _cos, sin as _sin, atan2 as _atan2

_shapes = {
  "classic": [[-9,5],[-9,4],[-8,4],[-8,3],[-8,2],[-8,-2],[-8,-3],[-8,-4],[-9,-4],[-9,-5],
              [-7,4],[-7,1],[-7,0],[-7,-1],[-7,-4],[-6,3],[-6,-3],[-5,3],[-5,-3],[-4,2],
              [-4,-2],[-3,2],[-3,-2],[-2,1],[-2,-1],[-1,1],[-1,-1],[0,0]],
  "turtle": [[-3,3],[2,3],[-2,2],[-1,2],[0,2],[1,2],[-2,1],[-1,1],[1,1],[0,1],[2,1],[3,1],
             [-2,0],[-1,0],[0,0],[1,0],[-1,-1],[-2,-1],[0,-1],[1,-1],[2,0],[3,0],[-3,-2],
             [2,-2]]}
_pattern_all = [[0,0],[1,0],[0,1],[-1,0],[0,-1],[1,1],[1,-1],[-1,1],[-1,-1],[2,0],[0,2],
                [-2,0],[0,-2],[2,1],[1,2],[-2,1],[-1,2],[2,-1],[1,-2],[-2,-1],[-1,-2]]
_pattern_sizes = [1, 1, 5, 9, 13, 21]
_colors = {"black": (0,0,0), "blue": (0,0,1), "green": (0,1,0), "red": (1,0,0),
           "cyan": (0,1,1), "yellow": (1,1,0), "magenta": (1,0,1), "white": (1,1,1),
           "orange": (1,0.65,0), "purple": (0.66,0,0.66), "brown": (0.75,0.25,0.25),
           "pink": (1,0.75,0.8), "grey": (0.66,0.66,0.66)}
_speeds = {"fastest": 0, "fast": 10, "normal": 6, "slow": 3, "slowest": 1}

_st = {"shape": "classic", "x": 0, "y": 0, "heading": 0, "color": (0,0,0), "down": True,
       "size": 1, "pattern": [[0,0]], "speed": 5, "steps": 0, "visible": True}
_saved = {}

def _real(v):
  return isinstance(v, (int, float))

def _norm(a):
  a = a % 360
  if a < 0:
    a = a + 360
  return a

def _sign(v):
  if v < 0:
    return -1
  return 1

def _pixel(x, y):
  return round(x + 192), round(-y + 96)

def _inside(px, py):
  return 0 <= px <= 383 and 0 <= py <= 191

def _rgb():
  c = _st["color"]
  return (int(c[0] * 255), int(c[1] * 255), int(c[2] * 255))

def _draw_turtle(x, y, a, c):
  if not _st["visible"]:
    return
  r = a * _pi / 180
  ca = _cos(r)
  sa = _sin(r)
  for o in _shapes[_st["shape"]]:
    px, py = _pixel(x + o[0] * ca - o[1] * sa, y + o[1] * ca + o[0] * sa)
    if _inside(px, py):
      k = px * 256 + py
      if k not in _saved:
        _saved[k] = _get(px, py)
      _set(px, py, c)

def _erase_turtle():
  for k in _saved:
    c = _saved[k]
    if c is None:
      c = (255, 255, 255)
    _set(k // 256, k % 256, c)
  _saved.clear()

def _refresh():
  _erase_turtle()
  _draw_turtle(_st["x"], _st["y"], _st["heading"], _rgb())
  _show()

def _pen_step(x, y):
  _erase_turtle()
  px, py = _pixel(x, y)
  if _st["down"] and _inside(px, py):
    c = _rgb()
    for o in _st["pattern"]:
      _set(px + o[0], py + o[1], c)
    _st["steps"] += 1
    s = _st["speed"]
    every = 4 * s if s != 0 else 500
    if _st["steps"] % every == 0:
      _draw_turtle(x, y, _st["heading"], c)
      _show()

def forward(d):
  h = _st["heading"] * _pi / 180
  dx = d * _cos(h)
  dy = d * _sin(h)
  x1 = _st["x"]
  y1 = _st["y"]
  if round(abs(d)) == 0:
    _pen_step(x1 + dx, y1 + dy)
  elif abs(dx) >= abs(dy):
    e = _sign(dx)
    m = dy / dx
    p = y1 - m * x1
    for x in range(round(x1), round(x1 + dx), e):
      _pen_step(x, m * x + p)
  else:
    e = _sign(dy)
    m = dx / dy
    p = x1 - m * y1
    for y in range(round(y1), round(y1 + dy), e):
      _pen_step(m * y + p, y)
  _st["x"] = x1 + dx
  _st["y"] = y1 + dy
  _refresh()

fd = forward

def back(n):
  forward(-n)

backward = back
bk = back

def right(a):
  if not _real(a):
    raise ValueError("error")
  _st["heading"] = _norm(_st["heading"] - a)
  _refresh()

rt = right

def left(a):
  right(-a)

lt = left

def circle(radius, extent=360):
  x1 = _st["x"]
  y1 = _st["y"]
  start = _st["heading"]
  if round(radius) == 0:
    _pen_step(x1, y1)
    _st["heading"] = start + extent
  elif round(extent, 8) == 0:
    _pen_step(x1, y1)
  else:
    e = _sign(radius)
    t = extent * _pi / 180 * e
    h = start * _pi / 180
    ddx = radius * _sin(h)
    ddy = -radius * _cos(h)
    cx = x1 - ddx
    cy = y1 - ddy
    n = round(abs(radius * t * 1.05))
    if n != 0:
      al = t / n
      for k in range(n + 1):
        ka = k * al
        px = cx + ddx * _cos(ka) - ddy * _sin(ka)
        py = cy + ddx * _sin(ka) + ddy * _cos(ka)
        _st["heading"] += al * 180 / _pi
        _pen_step(px, py)
    _st["x"] = cx + ddx * _cos(t) - ddy * _sin(t)
    _st["y"] = cy + ddx * _sin(t) + ddy * _cos(t)
    _st["heading"] = start + extent * e
  _st["heading"] = _norm(_st["heading"])
  _refresh()

def towards(x, y):
  dx = x - _st["x"]
  dy = y - _st["y"]
  if round(dx, 8) == 0 and round(dy, 8) == 0:
    return 0
  a = _atan2(dy, dx) * 180 / _pi
  if a < 0:
    a = a + 360
  return a

def distance(x, y):
  dx = x - _st["x"]
  dy = y - _st["y"]
  return _sqrt(dx * dx + dy * dy)

def goto(x, y):
  h = _st["heading"]
  _st["heading"] = _norm(towards(x, y))
  forward(distance(x, y))
  _st["heading"] = h
  _refresh()

setpos = goto
setposition = goto

def setx(x):
  goto(x, _st["y"])

def sety(y):
  goto(_st["x"], y)

def setheading(a):
  _st["heading"] = _norm(a)
  _refresh()

seth = setheading

def home():
  goto(0, 0)
  setheading(0)

def heading():
  return _st["heading"]

def xcor():
  return round(_st["x"], 6)

def ycor():
  return round(_st["y"], 6)

def position():
  return (xcor(), ycor())

pos = position

def penup():
  _st["down"] = False

pu = penup
up = penup

def pendown():
  _st["down"] = True

pd = pendown
down = pendown

def isdown():
  return _st["down"]

def hideturtle():
  _st["visible"] = False
  _refresh()

ht = hideturtle

def showturtle():
  _st["visible"] = True
  _refresh()

st = showturtle

def isvisible():
  return _st["visible"]

def _unit(v):
  return _real(v) and 0 <= v <= 1

def pencolor(*c):
  if len(c) == 0:
    return _st["color"]
  f = c[0]
  if isinstance(f, str) and f in _colors:
    _st["color"] = _colors[f]
  elif isinstance(f, (list, tuple)) and len(f) == 3 and _unit(f[0]) and _unit(f[1]) and _unit(f[2]):
    _st["color"] = [f[0], f[1], f[2]]
  elif len(c) == 3 and _unit(c[0]) and _unit(c[1]) and _unit(c[2]):
    _st["color"] = [c[0], c[1], c[2]]
  else:
    raise ValueError("error using pencolor : enter a color text or 3 floats between 0 and 1")
  _refresh()

def pensize(n=None):
  if n is None:
    return _st["size"]
  if not _real(n) or n < 0:
    raise ValueError("Error using function pensize: enter a real between 0 & 5")
  r = round(n)
  if r > 5:
    print("Userwarning: pensize over 5 automatically set to 5.")
    n = 5
    r = 5
  _st["size"] = n
  _st["pattern"] = _pattern_all[:_pattern_sizes[r]]
  _refresh()

width = pensize

def shape(name=None):
  if name is None:
    return _st["shape"]
  if name != "classic" and name != "turtle":
    raise ValueError('available shapes: "classic" or "turtle"')
  _erase_turtle()
  _st["shape"] = name
  _refresh()

def speed(speed=None):
  if speed is None:
    return _st["speed"]
  if _real(speed):
    if speed <= 0.5 or speed >= 10.5:
      _st["speed"] = 0
    else:
      _st["speed"] = round(speed)
  elif isinstance(speed, str) and speed in _speeds:
    _st["speed"] = _speeds[speed]
  else:
    raise ValueError("Error using function speed: enter a real between 0 & 10")

def clear():
  _erase_turtle()
  _clear_area()
  _draw_turtle(_st["x"], _st["y"], _st["heading"], _rgb())
  _refresh()

def reset():
  _st["color"] = (0, 0, 0)
  clear()
  _st["visible"] = False
  _erase_turtle()
  _st["down"] = False
  home()
  _st["down"] = True
  _st["size"] = 1
  _st["pattern"] = [[0, 0]]
  _st["speed"] = 5
  _st["shape"] = "classic"
  _st["visible"] = True
  _refresh()

def write(text):
  _refresh()
  px, py = _pixel(_st["x"], _st["y"])
  _text(px, py, str(text), _rgb(), "small")
  _show()
)PYSRC";
// clang-format on

const uint32_t pyport_turtle_source_size = sizeof pyport_turtle_source - 1;
