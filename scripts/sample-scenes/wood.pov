// A walnut picture frame, 500 x 500, with a gilt inner slip.
#version 3.7;
#declare Size = 500;
#include "frame.inc"
#declare B = 58;   // border width in pixels

#declare Walnut = texture {
  pigment {
    wood
    turbulence 0.04
    color_map {
      [0.0 rgb <0.075, 0.035, 0.015>]
      [0.3 rgb <0.13, 0.065, 0.028>]
      [0.6 rgb <0.10, 0.05, 0.02>]
      [0.8 rgb <0.16, 0.08, 0.035>]
      [1.0 rgb <0.075, 0.035, 0.015>]
    }
    warp { turbulence <0.08, 0.08, 0> octaves 3 }
    scale <7, 4, 1> translate <30, -260, 0>
    rotate y * 90                   // grain runs along the side
  }
  normal { wood 0.12 scale <7, 4, 1> translate <30, -260, 0> rotate y * 90 }
  finish { ambient 0.04 diffuse 0.8 phong 0.45 phong_size 21 reflection { 0.02, 0.06 } }
}
#declare Gilt = texture {
  pigment { rgb <0.85, 0.66, 0.32> }
  finish { ambient 0.05 diffuse 0.45 phong 0.7 phong_size 25 metallic reflection { 0.35 metallic } }
}

#declare Wood_Profile = prism {
  linear_sweep linear_spline -400, 400,
  12,
  <0, 0>, <0, 14>, <2, 18>, <6, 20>, <12, 20>, <18, 17>, <34, 11>,
  <44, 9>, <47, 11>, <49, 11>, <49, 0>, <0, 0>
}
#declare Slip_Profile = prism {
  linear_sweep linear_spline -400, 400,
  8,
  <48.5, 0>, <48.5, 10.5>, <51, 12>, <53, 11>, <55, 8>, <B, 6>, <B, 0>, <48.5, 0>
}

#declare Wood_Side = object { Frame_Side(Wood_Profile, B) texture { Walnut } }
#declare Slip_Side = object { Frame_Side(Slip_Profile, B) texture { Gilt } }
Square_Frame(Wood_Side)
Square_Frame(Slip_Side)
