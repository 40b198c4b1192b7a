import os
import a.b.c
import a.b.c as d
from m import x
from m.n import y as z, w
from . import sibling
from ..pkg import thing
from ... import far
from q import *
