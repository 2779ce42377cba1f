// A steel wristwatch with a navy dial, lying flat on a brown leather strap.
#version 3.7;
#declare Cam_Pos  = <0, 26, -24>;
#declare Cam_Look = <0.6, 0.3, 0.8>;
#declare Cam_Angle = 35;
#declare Sweep_Z = 20;
#include "studio.inc"

#declare Steel = texture {
  pigment { rgb <0.78, 0.78, 0.80> }
  finish {
    ambient 0 diffuse 0.25 brilliance 2
    phong 0.9 phong_size 125
    metallic
    reflection { 0.55 metallic }
  }
}
#declare Brushed = texture {
  pigment { rgb <0.72, 0.72, 0.74> }
  normal { gradient x 0.15 scale 0.02 turbulence 0.3 }
  finish {
    ambient 0 diffuse 0.35 brilliance 2
    phong 0.6 phong_size 25
    metallic
    reflection { 0.35 metallic }
  }
}
#declare Leather = texture {
  pigment {
    granite
    color_map { [0 rgb <0.30, 0.15, 0.07>] [1 rgb <0.36, 0.19, 0.09>] }
    scale 0.4
  }
  normal { granite 0.12 scale 0.08 }
  finish { ambient 0.02 diffuse 0.8 phong 0.25 phong_size 12 }
}
#declare Thread = texture { pigment { rgb <0.88, 0.80, 0.64> } finish { F_Matte } }

#declare Case_R = 2.1;
#declare Case_H = 1.0;

// ---- the head -------------------------------------------------------
#declare Head = union {
  // case body, with rounded top and bottom edges
  union {
    cylinder { <0, 0.15, 0>, <0, Case_H - 0.15, 0>, Case_R }
    torus { Case_R - 0.15, 0.15 translate y * 0.15 }
    cylinder { <0, 0, 0>, <0, 0.15, 0>, Case_R - 0.15 }
    texture { Brushed }
  }
  // polished bezel
  difference {
    torus { Case_R - 0.22, 0.22 scale <1, 0.8, 1> translate y * (Case_H - 0.05) }
    cylinder { <0, 0, 0>, <0, 5, 0>, Case_R - 0.42 }
    texture { Steel }
  }
  // dial with a soft sunburst
  cylinder {
    <0, Case_H - 0.2, 0>, <0, Case_H - 0.1, 0>, Case_R - 0.38
    pigment {
      radial frequency 90
      color_map { [0 rgb <0.06, 0.11, 0.24>] [0.5 rgb <0.09, 0.16, 0.33>] [1 rgb <0.06, 0.11, 0.24>] }
    }
    finish { ambient 0.02 diffuse 0.7 phong 0.4 phong_size 25 }
  }
  // hour markers
  #declare I = 0;
  #while (I < 12)
    box {
      <-0.045, 0, 1.25>, <0.045, 0.06, (mod(I, 3) = 0 ? 1.62 : 1.5)>
      scale <(mod(I, 3) = 0 ? 1.8 : 1), 1, 1>
      rotate y * I * 30
      translate y * (Case_H - 0.1)
      texture { Steel }
    }
    #declare I = I + 1;
  #end
  // hands: 10:09, the shop-window time
  #declare Hand_Y = Case_H - 0.1;
  union {
    box { <-0.07, 0.06, -0.2>, <0.07, 0.1, 0.95> rotate y * ((10 + 9 / 60) * 30) }
    box { <-0.05, 0.11, -0.25>, <0.05, 0.15, 1.45> rotate y * (9 * 6) }
    cylinder { <0, 0, 0>, <0, 0.17, 0>, 0.1 }
    translate y * Hand_Y
    texture { Steel }
  }
  box {
    <-0.012, 0.17, -0.35>, <0.012, 0.19, 1.5> rotate y * 200 translate y * Hand_Y
    pigment { rgb <0.85, 0.18, 0.12> } finish { F_Satin }
  }
  // maker's name on the dial
  text {
    ttf "cyrvetic.ttf" "ZAMO" 0.02, 0
    scale 0.28
    rotate x * 90
    translate <-0.38, Case_H - 0.09, 0.5>
    pigment { rgb <0.85, 0.86, 0.88> } finish { F_Satin }
  }
  // crown
  cylinder { <Case_R - 0.05, Case_H * 0.5, 0>, <Case_R + 0.32, Case_H * 0.5, 0>, 0.22 texture { Brushed } }
  // crystal: thin, unrefracting, only reflects a little
  cylinder {
    <0, Case_H + 0.1, 0>, <0, Case_H + 0.12, 0>, Case_R - 0.4
    pigment { rgbf <1, 1, 1, 1> }
    finish { ambient 0 diffuse 0 phong 0.8 phong_size 250 reflection { 0.04, 0.5 fresnel } }
    interior { ior 1.0 }
    no_shadow
  }
  // lugs
  #declare L = 0;
  #while (L < 4)
    superellipsoid {
      <0.4, 0.4>
      scale <0.2, 0.2, 0.5>
      translate <(L < 2 ? 1.0 : -1.0), 0.55, (mod(L, 2) = 0 ? 1 : -1) * (Case_R + 0.15)>
      texture { Brushed }
    }
    #declare L = L + 1;
  #end
}

// ---- the strap ------------------------------------------------------
// Each half leaves the lugs, bends down to the floor and lies flat.
#declare Strap_W = 2.0;
#declare Strap_T = 0.32;
#macro Strap_Piece(Len)
  superellipsoid { <0.15, 0.2> scale <Strap_W / 2, Strap_T / 2, Len / 2> translate z * Len / 2 }
#end
#macro Stitches(Len)
  union {
    #local S = 0.25;
    #while (S < Len - 0.3)
      box { <-0.035, 0, S>, <0.035, 0.02, S + 0.16> translate <-Strap_W / 2 + 0.16, Strap_T / 2, 0> }
      box { <-0.035, 0, S>, <0.035, 0.02, S + 0.16> translate < Strap_W / 2 - 0.16, Strap_T / 2, 0> }
      #local S = S + 0.28;
    #end
    texture { Thread }
  }
#end
#declare Half_Strap = union {
  // bend: from lug height down to the floor
  union {
    Strap_Piece(2.4)
    Stitches(2.4)
    rotate x * -12
    translate <0, 0.5, Case_R - 0.1>
  }
  union {
    Strap_Piece(8)
    Stitches(8)
    rotate x * -1.5
    translate <0, Strap_T / 2 + 0.02, Case_R + 2.1>
  }
  texture { Leather }
}

union {
  object { Head }
  // the long half, with holes
  difference {
    object { Half_Strap }
    #declare H = 0;
    #while (H < 6)
      cylinder { <0, -1, Case_R + 6 + H * 0.55>, <0, 2, Case_R + 6 + H * 0.55>, 0.08 }
      #declare H = H + 1;
    #end
    texture { Leather }
  }
  // the short half, with the buckle at its end
  union {
    object { Half_Strap scale <1, 1, 0.7> }
    difference {
      superellipsoid { <0.3, 0.3> scale <Strap_W / 2 + 0.2, 0.12, 0.55> }
      superellipsoid { <0.3, 0.3> scale <Strap_W / 2 - 0.05, 0.5, 0.32> }
      translate <0, 0.3, Case_R + 7.3>
      texture { Steel }
    }
    cylinder { <0, 0.35, Case_R + 7.0>, <0, 0.35, Case_R + 7.75>, 0.06 texture { Steel } }
    rotate y * 180
  }
  rotate y * 90    // strap runs left-right
  rotate y * -8
  translate <0, 0, 0>
}
