// A glazed ceramic mug with a glossy outside and a cream inside.
#version 3.7;
#declare Cam_Pos  = <0, 17, -38>;
#declare Cam_Look = <0, 4.2, 0>;
#declare Cam_Angle = 30;
#include "studio.inc"

#declare H = 9.6;     // height
#declare R = 4.1;     // outer radius
#declare W = 0.38;    // wall

#declare Glaze_Out = texture {
  pigment { rgb <0.09, 0.33, 0.38> }
  finish { F_Glaze }
}
#declare Glaze_In = texture {
  pigment { rgb <0.92, 0.89, 0.82> }
  finish { F_Glaze }
}
#declare Body = difference {
  lathe {
    linear_spline
    11,
    <0, 0>, <R - 0.55, 0>, <R - 0.2, 0.08>, <R - 0.04, 0.3>, <R, 0.7>,
    <R + 0.02, H - 0.25>, <R - 0.03, H - 0.02>, <R - W * 0.5, H + 0.04>,
    <R - W + 0.02, H - 0.02>, <R - W, H - 0.3>, <0, H - 0.3>
    texture { Glaze_Out }
  }
  cylinder { <0, 0.75, 0>, <0, H + 1, 0>, R - W texture { Glaze_In } }
}
#declare Handle = intersection {
  torus { 2.55, 0.55 scale <1, 1, 0.7> rotate x * 90 }
  box { <0, -5, -2>, <5, 5, 2> }
  scale <0.85, 1.1, 1>
  translate <R - 0.35, H * 0.52, 0>
}

union {
  object { Body }
  object { Handle texture { Glaze_Out } }
  // unglazed foot ring
  difference {
    cylinder { <0, 0, 0>, <0, 0.18, 0>, R - 0.28 }
    cylinder { <0, -1, 0>, <0, 1, 0>, R - 0.9 }
    pigment { rgb <0.78, 0.72, 0.62> } finish { F_Matte }
  }
  rotate y * 28
}
