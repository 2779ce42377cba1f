// Over-ear headphones, matte graphite with copper details, standing on
// their ear cups.
#version 3.7;
#declare Cam_Pos  = <-14, 24, -74>;
#declare Cam_Look = <0, 10.2, 0>;
#declare Cam_Angle = 25;
#include "studio.inc"

#declare Shell = texture {
  pigment { rgb <0.035, 0.037, 0.042> }
  finish { ambient 0.01 diffuse 0.7 phong 0.35 phong_size 12 reflection { 0.02, 0.08 } }
}
#declare Cushion = texture {
  pigment { rgb <0.025, 0.025, 0.028> }
  normal { bumps 0.15 scale 0.05 }
  finish { ambient 0.01 diffuse 0.8 phong 0.15 phong_size 4 }
}
#declare Copper = texture {
  pigment { rgb <0.85, 0.50, 0.34> }
  finish { ambient 0 diffuse 0.35 phong 0.8 phong_size 62 metallic reflection { 0.45 metallic } }
}

#declare Band_R = 8.6;     // inner radius of the headband arc
#declare Cup_Y  = 4.6;     // centre height of the ear cups
#declare Gap    = 7.2;     // half distance between the cup faces

// One ear cup, facing +x (towards the other cup), centred at the origin.
#declare Cup = union {
  // shell: a squashed sphere cut flat on the inside
  intersection {
    sphere { 0, 1 scale <2.4, 4.3, 3.7> }
    plane { x, 0.2 }
    texture { Shell }
  }
  // copper ring round the shell
  torus { 3.2, 0.12 scale <1, 1.16, 1> rotate z * 90 translate x * -0.25 texture { Copper } }
  // cushion
  torus { 2.55, 0.75 scale <1, 1.16, 1> rotate z * 90 translate x * 0.55 texture { Cushion } }
  disc { <0.3, 0, 0>, x, 2.7 scale <1, 1.16, 1> pigment { rgb 0.05 } finish { F_Matte } }
  // little logo dot on the outside
  cylinder { <-2.42, 0, 0>, <-2.32, 0, 0>, 0.55 texture { Copper } }
}
// Yoke holding a cup: a fork from the band down to the cup's pivots.
#declare Yoke = union {
  intersection {
    torus { 4.35, 0.16 rotate x * 90 scale <1, 1.18, 1> rotate y * 90 }
    plane { -y, 0.3 }
  }
  cylinder { <0, 5.0, 0>, <0, 6.6, 0>, 0.32 }
  texture { Copper }
}

union {
  // headband: a flat arc with rounded edges, padded underneath
  intersection {
    union {
      difference {
        cylinder { <0, 0, -1.2>, <0, 0, 1.2>, Band_R + 0.8 }
        cylinder { <0, 0, -2>, <0, 0, 2>, Band_R + 0.1 }
      }
      torus { Band_R + 0.45, 0.35 rotate x * 90 translate z * -1.2 }
      torus { Band_R + 0.45, 0.35 rotate x * 90 translate z * 1.2 }
    }
    plane { -y, 0 }
    texture { Shell }
  }
  intersection {
    union {
      difference {
        cylinder { <0, 0, -0.9>, <0, 0, 0.9>, Band_R + 0.15 }
        cylinder { <0, 0, -2>, <0, 0, 2>, Band_R - 0.45 }
      }
      torus { Band_R - 0.15, 0.3 rotate x * 90 translate z * -0.9 }
      torus { Band_R - 0.15, 0.3 rotate x * 90 translate z * 0.9 }
    }
    plane { -y, 0 }
    scale <0.999, 0.995, 1>
    texture { Cushion }
  }
  // sliders down to the yokes
  #declare S = -1;
  #while (S <= 1)
    box { <Band_R - 0.25, -2.6, -0.45>, <Band_R + 0.25, 0.05, 0.45> scale <S, 1, 1> texture { Copper } }
    object { Yoke translate <S * (Band_R), -2.6 - 6.6, 0> }
    object { Cup rotate y * (S < 0 ? 0 : 180) rotate z * S * 6 translate <S * (Band_R - 0.3), -2.6 - 6.6 + 0.1, 0> }
    #declare S = S + 2;
  #end
  translate y * (2.6 + 6.6 - 0.1 + 4.3)
  rotate y * -28
}
