<?php

return array(

	/*
	|--------------------------------------------------------------------------
	| Validation Language Lines
	|--------------------------------------------------------------------------
	*/

	"accepted"   => "The :attribute must be accepted.",
	"between"    => array(
		"numeric" => "The :attribute must be between :min and :max.",
		"string"  => "The :attribute must be between :min and :max characters.",
	),
	"confirmed"  => "The :attribute confirmation does not match.",
	'custom'     => array(
		'email' => array('required' => 'We need to know your e-mail address!',),
	),

);
