// A green glass bottle of olive oil with a paper label and a cork.
#version 3.7;
#declare Cam_Pos  = <0, 22, -66>;
#declare Cam_Look = <0, 15.2, 0>;
#declare Cam_Angle = 25;
#declare Soft = 6;      // glass is slow: fewer shadow samples
#declare Soft_Top = 4;
#include "studio.inc"
#include "curved-text.inc"

// The bottle is built from quadrics (cylinders, spheroids, tori) rather
// than a surface of revolution: they trace fast and refract cleanly.
#macro Bottle_Shape(T)   // T: how far the surface is pulled in (wall)
  merge {
    // body with a rounded heel
    cylinder { <0, 0.5 + T, 0>, <0, 19, 0>, 3.9 - T }
    cylinder { <0, T, 0>, <0, 1, 0>, 3.4 - T }
    torus { 3.4, 0.5 - T translate y * 0.5 }
    // shoulder: top half of a spheroid
    intersection {
      sphere { 0, 1 scale <3.9 - T, 6.2 - T, 3.9 - T> translate y * 19 }
      plane { -y, -19 }
    }
    // neck and lip
    cylinder { <0, 23, 0>, <0, (T = 0 ? 31.5 : 32), 0>, 1.35 - T }
    #if (T = 0)
      torus { 1.42, 0.16 translate y * 30.35 }
      cylinder { <0, 30.5, 0>, <0, 31.35, 0>, 1.56 }
      torus { 1.4, 0.16 translate y * 31.35 }
      cylinder { <0, 31.3, 0>, <0, 31.51, 0>, 1.4 }
    #end
  }
#end
#declare Outer = Bottle_Shape(0)
#declare Inner = Bottle_Shape(0.26)
#declare Glass = material {
  texture {
    pigment { rgbf <0.90, 0.97, 0.90, 0.96> }
    finish {
      ambient 0 diffuse 0.05
      phong 0.9 phong_size 312
      reflection { 0.04, 0.9 fresnel }
      conserve_energy
    }
  }
  interior { ior 1.5 fade_distance 5 fade_power 1001 fade_color <0.70, 0.88, 0.72> }
}
#declare Oil = material {
  texture {
    pigment { rgbf <0.95, 0.80, 0.20, 0.96> }
    finish { ambient 0 diffuse 0 }
  }
  interior { ior 1.0 fade_distance 2.2 fade_power 1001 fade_color <0.95, 0.68, 0.05> }
}

union {
  difference {
    object { Outer }
    object { Inner }
    material { Glass }
    no_shadow   // the oil casts the shadow; glass shadows cost far too much
  }
  // the oil, a hair smaller than the inside of the glass
  intersection {
    object { Inner scale <0.998, 1, 0.998> }
    plane { y, 23.2 }
    material { Oil }
  }
  // cork
  union {
    cylinder { <0, 29.5, 0>, <0, 31.6, 0>, 1.09 }
    intersection {
      cylinder { <0, 31.6, 0>, <0, 33.4, 0>, 1.5 }
      sphere { <0, 29.0, 0>, 4.6 }
    }
    pigment {
      granite
      color_map { [0 rgb <0.62, 0.44, 0.26>] [0.5 rgb <0.72, 0.54, 0.33>] [1 rgb <0.50, 0.34, 0.19>] }
      scale 0.6
    }
    normal { granite 0.35 scale 0.15 }
    finish { F_Matte }
  }
  // paper label, wrapped round the front
  #declare Lab_R = 3.915;
  intersection {
    difference {
      cylinder { <0, 6.5, 0>, <0, 15.5, 0>, Lab_R }
      cylinder { <0, 6, 0>, <0, 16, 0>, Lab_R - 0.01 }
    }
    // front 150 degrees only
    plane { z, 0 rotate y * 15 }
    plane { z, 0 rotate y * -15 }
    pigment {
      gradient y
      color_map {
        [0.00 rgb <0.13, 0.27, 0.16>] [0.09 rgb <0.13, 0.27, 0.16>]
        [0.09 rgb <0.78, 0.66, 0.36>] [0.11 rgb <0.78, 0.66, 0.36>]
        [0.11 rgb <0.96, 0.94, 0.87>] [0.89 rgb <0.96, 0.94, 0.87>]
        [0.89 rgb <0.78, 0.66, 0.36>] [0.91 rgb <0.78, 0.66, 0.36>]
        [0.91 rgb <0.13, 0.27, 0.16>] [1.00 rgb <0.13, 0.27, 0.16>]
      }
      scale 9 translate y * 6.5
    }
    finish { ambient 0.03 diffuse 0.85 phong 0.05 phong_size 2 }
  }
  // printing on the label
  union {
    object { Curved_Text("OLIVE OIL", "timrom.ttf", 0.9, Lab_R, 0) translate y * 11.6 }
    pigment { rgb <0.12, 0.24, 0.14> } finish { F_Matte }
  }
  union {
    object { Curved_Text("EXTRA VIRGIN", "cyrvetic.ttf", 0.55, Lab_R, 0) translate y * 10.3 }
    object { Curved_Text("COLD PRESSED", "cyrvetic.ttf", 0.42, Lab_R, 0) translate y * 8.4 }
    pigment { rgb <0.45, 0.36, 0.16> } finish { F_Matte }
  }
  // a little olive sprig mark: two leaves and a fruit
  union {
    sphere { 0, 1 scale <0.32, 0.42, 0.05> translate <0, 13.8, -Lab_R - 0.02> }
    sphere { 0, 1 scale <0.7, 0.16, 0.05> rotate z * 30 translate <-0.75, 14.15, -Lab_R - 0.04> }
    sphere { 0, 1 scale <0.7, 0.16, 0.05> rotate z * -30 translate <0.75, 14.15, -Lab_R - 0.04> }
    pigment { rgb <0.28, 0.38, 0.12> } finish { F_Matte }
  }
  rotate y * -12
}
