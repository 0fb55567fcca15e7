// Whether the X display (DISPLAY) offers OpenGL: GLX and a loadable libGL.
#pragma once

bool DisplayOffersOpenGl();
