// A leather tote bag with two handles and a brass turn-lock.
#version 3.7;
#declare Cam_Pos  = <-16, 30, -78>;
#declare Cam_Look = <0, 11.5, 0>;
#declare Cam_Angle = 33;
#include "studio.inc"

#declare A = 15;    // half width at the base
#declare H = 11;    // half height
#declare D = 6;     // half depth
#declare Taper = 0.0;

#declare Leather = texture {
  pigment {
    granite
    color_map { [0 rgb <0.22, 0.035, 0.04>] [1 rgb <0.28, 0.05, 0.05>] }
    scale 2
  }
  normal { granite 0.10 scale 0.12 }
  finish { ambient 0.02 diffuse 0.75 phong 0.35 phong_size 17 reflection { 0.01, 0.04 } }
}
#declare Edge = texture { pigment { rgb <0.10, 0.02, 0.02> } finish { F_Satin } }
#declare Brass = texture {
  pigment { rgb <0.86, 0.68, 0.36> }
  finish { ambient 0 diffuse 0.35 phong 0.8 phong_size 62 metallic reflection { 0.5 metallic } }
}

// Body: a rounded box, slightly fuller at the bottom.
#declare Body = superellipsoid {
  <0.42, 0.3>
  scale <A, H, D>
  translate y * H
}

#declare Top_A = A * (1 - Taper);
#macro Handle(Zs)
  union {
    // the strap: half a torus, flattened into a band
    intersection {
      torus { 7.2, 0.55 scale <1, 1, 0.45> rotate x * 90 }
      plane { -y, 0 }
      scale <1, 1.3, 1>
    }
    // rings and tabs where it meets the body
    #local S = -1;
    #while (S <= 1)
      torus { 0.7, 0.13 rotate x * 90 translate <S * 7.2, 0.1, 0> texture { Brass } }
      superellipsoid { <0.3, 0.3> scale <0.55, 1.3, 0.18> translate <S * 7.2, -1.3, 0> }
      #local S = S + 2;
    #end
    texture { Leather }
    translate <0, 2 * H - 0.2, Zs>
  }
#end

union {
  object { Body texture { Leather } }
  // zip along the top
  box { <-A + 6, 2 * H - 0.3, -0.35>, <A - 6, 2 * H + 0.04, 0.35> texture { Edge } }
  object { Handle(-D * 0.55) }
  object { Handle( D * 0.55) }
  // front flap strap with a brass turn-lock
  superellipsoid {
    <0.25, 0.25> scale <2.2, 3.6, 0.16>
        translate <0, 2 * H - 3.0, -D - 0.02>
    texture { Leather }
  }
  union {
    superellipsoid { <0.35, 0.35> scale <1.5, 0.95, 0.2> }
    superellipsoid { <0.6, 0.6> scale <0.45, 0.75, 0.25> translate z * -0.3 }
        translate <0, 2 * H - 5.8, -D - 0.3>
    texture { Brass }
  }
  // little feet
  #declare Fx = -1;
  #while (Fx <= 1)
    #declare Fzz = -1;
    #while (Fzz <= 1)
      cylinder { <Fx * (A - 4.5), 0, Fzz * (D - 2.2)>, <Fx * (A - 4.5), 0.35, Fzz * (D - 2.2)>, 0.45 texture { Brass } }
      #declare Fzz = Fzz + 2;
    #end
    #declare Fx = Fx + 2;
  #end
  translate y * 0.3
  rotate y * 30
}
